/*
 * Keeps one broker connection going and turns what arrives on it into delivered push messages.
 * poll starts an attempt when none is under way and the retry time has come, then runs one step of
 * the library's loop; the static callbacks run inside it and reach the object through self.
 * Subscriptions asked for while offline wait by topic, and once sent are held by message id until
 * the broker answers. connected_ and connecting_ steer all of this: lost clears both and sets the
 * next attempt.
 */
#include "engine/services/MqttMessaging.h"

#include <mosquitto.h>

#include <algorithm>

#include "core/Log.h"
#include "core/Time.h"
#include "engine/services/PushMessageFile.h"

namespace {
int gLibraryUsers = 0;

// The library's own words for a result code, without anything of ours in them.
std::string reason(int rc) { return mosquitto_strerror(rc); }
}  // namespace

MqttMessaging::MqttMessaging(std::string dataDir, Config config, Settings& settings, Broker broker)
    : MessagingProvider(std::move(dataDir), config, settings), broker_(std::move(broker)) {
  // The first instance starts the library and the last to go cleans it up, so several may exist at
  // once.
  if (gLibraryUsers++ == 0) mosquitto_lib_init();
  // The true asks for a clean session; this is what each callback gets back as self.
  client_ = mosquitto_new(token().c_str(), true, this);
  if (!client_) {
    Log::error("mqtt: the client could not be made; no push messages this run");
    return;
  }
  mosquitto_int_option(client_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
  if (!broker_.user.empty())
    mosquitto_username_pw_set(client_, broker_.user.c_str(),
                              broker_.password.empty() ? nullptr : broker_.password.c_str());
  mosquitto_connect_callback_set(client_, &MqttMessaging::onConnect);
  mosquitto_disconnect_callback_set(client_, &MqttMessaging::onDisconnect);
  mosquitto_subscribe_callback_set(client_, &MqttMessaging::onSubscribe);
  mosquitto_message_callback_set(client_, &MqttMessaging::onMessage);
}

MqttMessaging::~MqttMessaging() {
  if (client_) {
    // Leaving on purpose: no "lost" line from the callback.
    const bool wasUp = connected_;
    connected_ = connecting_ = false;
    if (wasUp) mosquitto_disconnect(client_);
    mosquitto_destroy(client_);
  }
  if (--gLibraryUsers == 0) mosquitto_lib_cleanup();
}

// Leaves connecting_ set while the attempt is under way. A failure at once goes through lost,
// which clears it, and poll goes by that. After an earlier attempt the library reconnects with the
// host and port it already holds.
void MqttMessaging::connect() {
  connecting_ = true;
  // Non-blocking: the socket connects while the loop call services it frame by frame.
  const int rc =
      everConnected_ || nextAttempt_ > 0
          ? mosquitto_reconnect_async(client_)
          : mosquitto_connect_async(client_, broker_.host.c_str(), broker_.port, kKeepAliveSeconds);
  if (rc != MOSQ_ERR_SUCCESS) lost(reason(rc));
}

// The waits run 0.5, 1, 2, 4, 8, 16 and then 30 seconds, since doubling 16 hits the cap. The log
// shows the wait just set, before the doubling; onConnect puts it back to 0.5.
void MqttMessaging::lost(const std::string& why) {
  const bool wasUp = connected_;
  connected_ = connecting_ = false;
  nextAttempt_ = Time::realTime + backoff_;
  Log::warning(std::string("mqtt: ") + (wasUp ? "connection to the broker lost" : "no broker") +
               " (" + why + "); trying again in " + std::to_string(backoff_).substr(0, 4) + " s");
  backoff_ = std::min(backoff_ * 2, kLongestRetrySeconds);
}

void MqttMessaging::poll() {
  if (!client_) return;
  if (!connected_ && !connecting_) {
    if (Time::realTime < nextAttempt_) return;
    connect();
    if (!connecting_) return;
  }
  // One look at the socket, waiting for nothing.
  const int rc = mosquitto_loop(client_, 0, 1);
  // onDisconnect may have called lost during the loop call. The flags are then clear, so one loss
  // does not double the wait twice.
  if (rc != MOSQ_ERR_SUCCESS && (connected_ || connecting_)) lost(reason(rc));
}

void MqttMessaging::onConnect(mosquitto*, void* self, int rc) {
  auto* me = static_cast<MqttMessaging*>(self);
  if (rc != 0) {
    me->lost(mosquitto_connack_string(rc));
    return;
  }
  me->connected_ = true;
  me->connecting_ = false;
  me->everConnected_ = true;
  me->backoff_ = kFirstRetrySeconds;
  Log::info("mqtt: connected to the broker");
  // A clean session forgets subscriptions: make them again, finishing those that waited.
  auto waiting = std::move(me->waitingSubscriptions_);
  // A moved-from multimap has no promised content, so it is emptied before new entries can join.
  me->waitingSubscriptions_.clear();
  for (const std::string& topic : me->topics()) {
    auto [from, to] = waiting.equal_range(topic);
    // A topic with no waiting caller gets a fresh task; one with two waiting callers is sent
    // twice, once for each task.
    if (from == to) me->sendSubscription(topic, PushTask());
    for (auto it = from; it != to; ++it) me->sendSubscription(topic, it->second);
  }
}

void MqttMessaging::onDisconnect(mosquitto*, void* self, int rc) {
  auto* me = static_cast<MqttMessaging*>(self);
  if (me->connected_ || me->connecting_) me->lost(rc == 0 ? "closed" : reason(rc));
}

void MqttMessaging::onSubscribe(mosquitto*, void* self, int mid, int count, const int* granted) {
  auto* me = static_cast<MqttMessaging*>(self);
  auto it = me->pendingSubscriptions_.find(mid);
  if (it == me->pendingSubscriptions_.end()) return;
  PushTask task = it->second;
  // The entry goes first, so the map is settled whatever ending the task sets off.
  me->pendingSubscriptions_.erase(it);
  // 0x80 is the broker refusing the topic.
  if (count > 0 && granted[0] == 0x80)
    task.fault({PushError::service("InvalidTopic", "the broker refused the subscription")});
  else
    task.complete();
}

void MqttMessaging::onMessage(mosquitto*, void* self, const mosquitto_message* m) {
  auto* me = static_cast<MqttMessaging*>(self);
  const std::string source = std::string("mqtt topic ") + m->topic;
  const auto bytes = static_cast<size_t>(m->payloadlen);
  // Checked before the payload is copied: 1048575 bytes pass, 1048576 do not.
  if (bytes >= kMaxPushMessageBytes) {
    Log::warning(source + ": message of " + std::to_string(bytes) + " bytes refused (" +
                 std::to_string(kMaxPushMessageBytes) + " at most, less one)");
    return;
  }
  const std::string text(static_cast<const char*>(m->payload), bytes);
  LoadErrors errors;
  PushMessage message;
  if (!parsePushMessage(source, text, message, errors)) {
    for (const LoadError& e : errors) Log::warning("mqtt: message refused: " + e.text());
    return;
  }
  me->deliver(message);
}

void MqttMessaging::startSubscription(const std::string& topic, PushTask task) {
  if (connected_)
    sendSubscription(topic, task);
  else
    waitingSubscriptions_.emplace(topic, task);
}

void MqttMessaging::sendSubscription(const std::string& topic, PushTask task) {
  int mid = 0;
  // Asks for quality of service 1. The answer is read by the loop after this method has returned,
  // so storing the task below is early enough.
  const int rc = mosquitto_subscribe(client_, &mid, topic.c_str(), 1);
  if (rc != MOSQ_ERR_SUCCESS) {
    task.fault({PushError::service(rc == MOSQ_ERR_INVAL ? "InvalidTopic" : "SubscribeFailed",
                                   reason(rc))});
    return;
  }
  pendingSubscriptions_[mid] = task;
}
