/*
 * Picks the advert and messaging providers from the build settings, owns them and installs them as
 * the global services. The constructor fills exactly one of house_ and otherAds_, and always
 * messaging_. frame then services the providers that need it. The destructor takes them out of the
 * global slots before the members are destroyed.
 */
#include "engine/services/ServiceHub.h"

#include <cstdlib>
#include <filesystem>

#include "engine/loading/YamlFile.h"
#include "engine/services/HouseAds.h"
#include "engine/services/InboxMessaging.h"
#ifdef CRANESIM_MQTT
#include "engine/services/MqttMessaging.h"
#endif
#include "engine/services/NullAds.h"
#include "engine/services/NullMessaging.h"
#include "platform/push.h"

namespace {
// Only a missing key gives the default; a key with an empty value gives the empty text.
std::string value(const BuildSettings& b, const std::string& key, const std::string& def) {
  auto it = b.values.find(key);
  return it == b.values.end() ? def : it->second;
}

// An environment entry over a build setting.
std::string fromEnvironment(const char* name, const std::string& def) {
  const char* v = std::getenv(name);
  // A variable that is set but empty counts as not set.
  return v && *v ? std::string(v) : def;
}
}  // namespace

ServiceHub::ServiceHub(const BuildSettings& build, const std::string& assetsDir,
                       const std::string& dataDir, Settings& settings, LoadErrors& errors) {
  if (value(build, "ads.provider", "house") == "house") {
    HouseAds::Config config;
    // Checked when the build settings were read.
    double delay = config.loadDelay;
    parseYamlNumber(value(build, "ads.load_delay", "1.5"), delay);
    config.loadDelay = static_cast<float>(delay);
    parseYamlBool(value(build, "ads.fail_loads", "false"), config.failLoads);
    const std::string creatives = assetsDir + "/ads/house.yaml";
    // A missing creatives file is no error: the config keeps the creatives it starts with.
    if (std::filesystem::exists(creatives))
      HouseCreatives::load(creatives, config.creatives, errors);
    house_ = std::make_unique<HouseAds>(std::move(config), settings);
    Ads::set(house_.get());
  } else {
    otherAds_ = std::make_unique<NullAds>();
    Ads::set(otherAds_.get());
  }
  const std::string push = value(build, "push.provider", "inbox");
  MessagingProvider::Config config;
  const std::string deps = value(build, "push.dependencies", "Available");
  const auto& names = dependencyStatusNames();
  // The position of a name in the list is used as the enum value, so both must keep the same
  // order. A name not found leaves the config's own default.
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == deps) config.dependencies = static_cast<DependencyStatus>(i);
  parseYamlBool(value(build, "push.permission", "true"), config.permission);
  if (push == "inbox") {
    auto inbox = std::make_unique<InboxMessaging>(dataDir, config, settings);
    // The pointer is taken before ownership moves to messaging_. Moving the unique_ptr leaves the
    // object where it is, so the pointer holds as long as messaging_ does.
    serviceMessaging_ = [p = inbox.get()] { p->frame(); };
    messaging_ = std::move(inbox);
  } else if (push == "mqtt") {
#ifdef CRANESIM_MQTT
    MqttMessaging::Broker broker;
    // The environment wins over the build setting, and that over the broker's own default,
    // 127.0.0.1.
    broker.host =
        fromEnvironment("CRANESIM_MQTT_HOST", value(build, "push.mqtt_host", broker.host));
    const std::string port = fromEnvironment(
        "CRANESIM_MQTT_PORT", value(build, "push.mqtt_port", std::to_string(broker.port)));
    long long p = 0;
    // Both ends are allowed: 1 and 65535 pass, 0 and 65536 are reported.
    if (!parseYamlWholeNumber(port, p) || p < 1 || p > 65535)
      errors.push_back({"CRANESIM_MQTT_PORT", 0, 0, "a port from 1 to 65535, not '" + port + "'"});
    broker.port = static_cast<int>(p);
    // Credentials come from the environment alone, with no build setting behind them; without a
    // user there is no login.
    broker.user = fromEnvironment("CRANESIM_MQTT_USER", "");
    broker.password = fromEnvironment("CRANESIM_MQTT_PASSWORD", "");
    auto mqtt = std::make_unique<MqttMessaging>(dataDir, config, settings, std::move(broker));
    serviceMessaging_ = [m = mqtt.get()] { m->frame(); };
    messaging_ = std::move(mqtt);
#else
    errors.push_back({assetsDir + "/build.yaml", 0, 0,
                      "push.provider is mqtt, but this build has no MQTT support (libmosquitto)"});
    // The error is recorded, but a provider is still installed, so messaging() has an object to
    // return.
    messaging_ = std::make_unique<NullMessaging>();
#endif
  } else {
    messaging_ = std::make_unique<NullMessaging>();
  }
  Messaging::set(messaging_.get());
}

ServiceHub::~ServiceHub() {
  // Clears a slot only if it still holds this hub's provider, so a service installed later by
  // someone else stays.
  if (&Ads::get() == house_.get() || &Ads::get() == otherAds_.get()) Ads::set(nullptr);
  if (&Messaging::get() == messaging_.get()) Messaging::set(nullptr);
}

void ServiceHub::frame() {
  if (house_) house_->frame();
  // Empty with NullMessaging, which has nothing to service.
  if (serviceMessaging_) serviceMessaging_();
}

Messaging& ServiceHub::messaging() { return *messaging_; }
