// The MQTT provider against a Mosquitto broker of its own on 127.0.0.1 and a free port, with
// messages published through libmosquitto: delivery, a broker restart, and payloads refused.
// Skipped, saying why, where the broker is not installed.
#ifdef CRANESIM_MQTT
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <mosquitto.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "RunProgram.h"
#include "core/Log.h"
#include "engine/GameFixture.h"
#include "engine/services/MqttMessaging.h"
#include "engine/services/PushMessageFile.h"
#include "engine/storage/SettingsStore.h"

namespace fs = std::filesystem;

namespace {
// Runs an MqttMessaging provider against a real broker process that each test starts on the
// loopback address. SetUp finds the program, picks a port, writes the broker's configuration and
// waits until it accepts connections. A test then makes a provider, subscribes, sends messages
// with publish() as a second client, and pumps frames until the effect shows, because the broker
// answers in real time. stopBroker() and startBroker() keep the port and configuration, so the
// broker can vanish and return under a living provider.
int freePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  // The port in the address is still 0, which asks the system to choose a free one; getsockname
  // then reads it back. If either call fails, the result stays 0.
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(s);
  return port;
}

// Tells whether something listens on the port by making a full connection and closing it at once.
bool accepts(int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return ok;
}

std::string brokerProgram() {
  std::string p = findProgram("mosquitto");
  // The system folder is tried as well, because it is often not on an ordinary user's search path.
  // An empty result means that no broker was found.
  if (p.empty() && ::access("/usr/sbin/mosquitto", X_OK) == 0) p = "/usr/sbin/mosquitto";
  return p;
}

class MqttTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    program_ = brokerProgram();
    // Skipping returns from SetUp but TearDown still runs, so everything below must be allowed not
    // to have happened.
    if (program_.empty())
      GTEST_SKIP() << "mosquitto is not installed (scripts/deps.sh installs it): no broker to try";
    port_ = freePort();
    std::ofstream(dir_ / "broker.conf") << "listener " << port_ << " 127.0.0.1\n"
                                        << "allow_anonymous true\n";
    startBroker();
    mosquitto_lib_init();
  }
  // The provider leaves while the broker is still there, and the library is cleaned up after its
  // last client is gone. The check on program_ pairs the clean-up with the initialisation that a
  // skipped test never reached.
  void TearDown() override {
    provider_.reset();
    stopBroker();
    if (!program_.empty()) mosquitto_lib_cleanup();
    GameFixture::TearDown();
  }
  void startBroker() {
    broker_ = startProgram(program_, {"-c", (dir_ / "broker.conf").string()},
                           (dir_ / "broker.log").string());
    ASSERT_GT(broker_, 0);
    // Up to 500 tries 10 ms apart, about 5 s, for the new process to open its port.
    for (int i = 0; i < 500 && !accepts(port_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(accepts(port_)) << "the broker did not start";
  }
  void stopBroker() {
    // Without this, kill() with 0 or -1 would signal a whole group of processes instead of one. It
    // also makes a second stop harmless, as in TearDown after a test has stopped the broker
    // itself.
    if (broker_ <= 0) return;
    ::kill(broker_, SIGTERM);
    ::waitpid(broker_, nullptr, 0);
    broker_ = -1;
  }
  void makeProvider(int port) {
    provider_ = std::make_unique<MqttMessaging>((dir_ / "data").string(),
                                                MessagingProvider::Config{}, game_->settings(),
                                                MqttMessaging::Broker{"127.0.0.1", port, "", ""});
    provider_->addMessageReceived(
        [this](const Messaging*, const PushMessage& m) { got_.push_back(m); });
  }
  // Frames of 0.1 s of game time, a little real time apart, until `done` or ten seconds.
  bool pumpUntil(const std::function<bool()>& done) {
    // 2000 rounds of 5 ms are the ten real seconds, in which 200 s of game time pass.
    for (int i = 0; i < 2000; ++i) {
      provider_->frame();
      frames(1, 0.1f);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // Publishes with the library, as another client would; waits until it is sent.
  void publish(const std::string& payload, const std::string& topic = "TestTopic") {
    bool acknowledged = false;
    // The last argument is handed to the callbacks, which is how the captureless lambda below
    // reaches the local flag. The client is destroyed before the flag goes out of scope.
    mosquitto* m = mosquitto_new(nullptr, true, &acknowledged);
    mosquitto_publish_callback_set(
        m, [](mosquitto*, void* done, int) { *static_cast<bool*>(done) = true; });
    ASSERT_EQ(mosquitto_connect(m, "127.0.0.1", port_, 10), MOSQ_ERR_SUCCESS);
    int mid = 0;
    // Sent with quality of service 1, so the publish callback fires when the broker has
    // acknowledged the message. It is not retained: a client that subscribes later will not get
    // it.
    ASSERT_EQ(mosquitto_publish(m, &mid, topic.c_str(), static_cast<int>(payload.size()),
                                payload.data(), 1, false),
              MOSQ_ERR_SUCCESS);
    for (int i = 0; i < 200 && !acknowledged; ++i) mosquitto_loop(m, 20, 1);
    EXPECT_TRUE(acknowledged) << "the broker took the message";
    mosquitto_disconnect(m);
    mosquitto_destroy(m);
  }
  // Waits for the subscription to be confirmed, as a message published earlier would be lost.
  bool subscribed() {
    PushTask t = provider_->subscribe("TestTopic");
    return pumpUntil([&] { return t.isCompleted(); });
  }
  bool logged(const std::string& start) {
    // rfind from position 0 can match only at the start of the line, so this is a prefix test.
    for (const auto& l : Log::lines())
      if (l.rfind(start, 0) == 0) return true;
    return false;
  }

  std::string program_;
  int port_ = 0;
  pid_t broker_ = -1;
  std::unique_ptr<MqttMessaging> provider_;
  std::vector<PushMessage> got_;
};

TEST_F(MqttTest, APublishedMessageArrivesWithItsDataInOrder) {
  makeProvider(port_);
  ASSERT_TRUE(subscribed());
  publish(R"({"notification": {"title": "T", "body": "B"}, "from": "yard",
              "data": {"zeta": "1", "alpha": "2"}})");
  ASSERT_TRUE(pumpUntil([&] { return !got_.empty(); }));
  EXPECT_EQ(got_[0].notification->title, "T");
  EXPECT_EQ(got_[0].from, "yard");
  EXPECT_EQ(got_[0].data,
            (std::vector<std::pair<std::string, std::string>>{{"zeta", "1"}, {"alpha", "2"}}));
  // The client id is the device token kept in the data folder (a folder it makes).
  std::ifstream kept(dir_ / "data" / "push-token");
  std::string token;
  ASSERT_TRUE(std::getline(kept, token));
  std::ifstream log(dir_ / "broker.log");
  const std::string brokerLog((std::istreambuf_iterator<char>(log)), {});
  // The spaces around the token make it match as the whole client id, not as part of a longer one.
  EXPECT_NE(brokerLog.find(" as " + token + " "), std::string::npos) << brokerLog;
  // Leaving on purpose is no lost connection.
  provider_.reset();
  EXPECT_FALSE(logged("mqtt: connection to the broker lost"));
}

TEST_F(MqttTest, ItReconnectsAndSubscribesAgainAfterTheBrokerRestarts) {
  makeProvider(port_);
  ASSERT_TRUE(subscribed());
  stopBroker();
  // The provider learns of the loss only while its frames run, so the test pumps until it has
  // noticed.
  ASSERT_TRUE(pumpUntil([&] { return !provider_->connected(); }));
  EXPECT_TRUE(logged("mqtt: connection to the broker lost"));
  startBroker();
  ASSERT_TRUE(pumpUntil([&] { return provider_->connected(); }));
  // A moment for the subscription made again to reach the broker.
  for (int i = 0; i < 20; ++i) {
    provider_->frame();
    frames(1, 0.1f);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The pause above matters because this message is not retained: with no subscription back in
  // place, the broker would drop it.
  publish(R"({"from": "back"})");
  ASSERT_TRUE(pumpUntil([&] { return !got_.empty(); }));
  EXPECT_EQ(got_[0].from, "back");
}

TEST_F(MqttTest, AMebibyteOrBrokenJsonIsRefusedWithALineAndTheNextStillArrives) {
  makeProvider(port_);
  ASSERT_TRUE(subscribed());
  // Exactly the limit, 1048576 bytes, is already refused; 1048575 would be the longest accepted.
  publish(std::string(kMaxPushMessageBytes, ' '));
  publish(R"({"from": "x", "data": {"a": )");
  publish(R"({"from": "after"})");
  ASSERT_TRUE(pumpUntil([&] { return !got_.empty(); }));
  // The good message was sent last, each after the one before was acknowledged, so its arrival
  // alone shows that the other two were dropped.
  ASSERT_EQ(got_.size(), 1u);
  EXPECT_EQ(got_[0].from, "after");
  EXPECT_TRUE(
      Log::contains("mqtt topic TestTopic: message of 1048576 bytes refused (1048576 at "
                    "most, less one)"));
  EXPECT_TRUE(logged("mqtt: message refused: mqtt topic TestTopic:1:"));
}

TEST_F(MqttTest, WithNoBrokerAFrameStaysShortAndTheRetriesBackOff) {
  stopBroker();
  makeProvider(port_);
  double longest = 0;
  // 200 frames of 0.1 s are 20 s of game time without any real waiting, long enough for the retry
  // delay to climb to its ceiling.
  for (int i = 0; i < 200; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    provider_->frame();
    // Only the provider's own frame lies between the two clock readings; the game's frame comes
    // after and does not count.
    longest = std::max(
        longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    frames(1, 0.1f);
  }
  EXPECT_LT(longest, 0.01) << "seconds of the slowest frame";
  EXPECT_EQ(provider_->retryDelay(), MqttMessaging::kLongestRetrySeconds);
}
}  // namespace
#endif
