#pragma once
// The messaging service where no provider is configured: its dependencies read unavailable, so
// nothing subscribes; every call a line in the log, every task ends at once.
#include "platform/push.h"

class NullMessaging : public Messaging {
 public:
  PushTask checkAndFixDependencies() override;
  HandlerId addMessageReceived(MessageHandler h) override;
  void removeMessageReceived(HandlerId id) override;
  HandlerId addTokenReceived(TokenHandler h) override;
  void removeTokenReceived(HandlerId id) override;
  PushTask subscribe(const std::string& topic) override;
  PushTask requestPermission() override;
  bool tokenRegistrationOnInitEnabled() const override { return autoToken_; }
  void setTokenRegistrationOnInitEnabled(bool on) override;

 private:
  bool autoToken_ = true;
};
