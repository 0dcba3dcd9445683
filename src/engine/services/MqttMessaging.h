#pragma once
// The messaging provider on a Mosquitto broker (libmosquitto). Topics are MQTT topics, the
// device token is the client id (kept in the data folder), and each message is a JSON or YAML
// payload of the inbox files' shape. Serviced once a frame with libmosquitto's non-blocking loop
// call: no thread of its own, and a broker that goes away costs a frame nothing; reconnects back
// off. The broker's address and credentials are never written to the log.
#include <map>
#include <string>

#include "engine/services/MessagingProvider.h"

struct mosquitto;
struct mosquitto_message;

class MqttMessaging : public MessagingProvider {
 public:
  struct Broker {
    std::string host = "127.0.0.1";
    int port = 1883;
    std::string user, password;  // no login when user is empty
  };
  static constexpr double kFirstRetrySeconds = 0.5;
  static constexpr double kLongestRetrySeconds = 30;
  static constexpr int kKeepAliveSeconds = 30;

  MqttMessaging(std::string dataDir, Config config, Settings& settings, Broker broker);
  ~MqttMessaging() override;

  bool connected() const { return connected_; }
  // Seconds the next reconnect waits (grows while the broker stays away).
  double retryDelay() const { return backoff_; }

 protected:
  void poll() override;
  void startSubscription(const std::string& topic, PushTask task) override;

 private:
  static void onConnect(mosquitto*, void* self, int rc);
  static void onDisconnect(mosquitto*, void* self, int rc);
  static void onSubscribe(mosquitto*, void* self, int mid, int count, const int* granted);
  static void onMessage(mosquitto*, void* self, const mosquitto_message* m);
  void connect();
  void lost(const std::string& why);
  void sendSubscription(const std::string& topic, PushTask task);

  Broker broker_;
  mosquitto* client_ = nullptr;
  bool connected_ = false, connecting_ = false, everConnected_ = false;
  double nextAttempt_ = 0;
  double backoff_ = kFirstRetrySeconds;
  std::map<int, PushTask> pendingSubscriptions_;               // by message id
  std::multimap<std::string, PushTask> waitingSubscriptions_;  // until connected
};
