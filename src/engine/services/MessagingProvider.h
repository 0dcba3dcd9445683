#pragma once
// What the inbox and MQTT providers share: the dependency and permission answers of the build
// settings, the handlers, the kept device token and topics, and the main-thread queue that ends
// their tasks. frame() runs once a frame from the game loop; nothing here starts a thread.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/push.h"

class Settings;

class MessagingProvider : public Messaging {
 public:
  struct Config {
    DependencyStatus dependencies = DependencyStatus::Available;
    bool permission = true;
  };
  // Settings entry of the automatic token registration (1 on, 0 off; on when missing).
  static constexpr const char* kAutoTokenKey = "MessagingAutoToken";

  MessagingProvider(std::string dataDir, Config config, Settings& settings);

  PushTask checkAndFixDependencies() override;
  HandlerId addMessageReceived(MessageHandler h) override;
  void removeMessageReceived(HandlerId id) override;
  HandlerId addTokenReceived(TokenHandler h) override;
  void removeTokenReceived(HandlerId id) override;
  PushTask subscribe(const std::string& topic) override;
  PushTask requestPermission() override;
  bool tokenRegistrationOnInitEnabled() const override;
  void setTokenRegistrationOnInitEnabled(bool on) override;

  void frame();
  const std::vector<std::string>& topics() const { return topics_; }

 protected:
  // The provider's own work of a frame: never blocks.
  virtual void poll() = 0;
  // Starts a subscription the provider ends through `task` (by default at the next frame).
  virtual void startSubscription(const std::string& topic, PushTask task);
  // Made once and kept in the data folder; the provider's id with its service.
  const std::string& token();
  void deliver(const PushMessage& m);
  PushTask newTask();
  void post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }
  const std::string& dataDir() const { return dataDir_; }

 private:
  std::string dataDir_;
  Config config_;
  Settings& settings_;
  std::map<HandlerId, MessageHandler> messageHandlers_;
  std::map<HandlerId, TokenHandler> tokenHandlers_;
  HandlerId nextId_ = 1;
  std::vector<std::function<void()>> posted_, running_;
  std::vector<std::string> topics_;
  std::string token_, announced_;
};
