/*
 * Answers each messaging request at once with a finished task and a log line, and holds the
 * pointer to the installed messaging service, which it does not own.
 */
#include "engine/services/NullMessaging.h"

#include "core/Log.h"

namespace {
void noOp(const std::string& what) { Log::info("no messaging service: " + what + " ignored"); }
Messaging* gMessaging = nullptr;
}  // namespace

PushTask NullMessaging::checkAndFixDependencies() {
  noOp("dependency check");
  PushTask t;
  // Completed rather than cancelled: the caller gets a status to read.
  t.complete(DependencyStatus::UnavailableOther);
  return t;
}
Messaging::HandlerId NullMessaging::addMessageReceived(MessageHandler) {
  noOp("message handler");
  // The handler is dropped and never called; every registration gets the same id, 0.
  return 0;
}
void NullMessaging::removeMessageReceived(HandlerId) { noOp("message handler removal"); }
Messaging::HandlerId NullMessaging::addTokenReceived(TokenHandler) {
  noOp("token handler");
  return 0;
}
void NullMessaging::removeTokenReceived(HandlerId) { noOp("token handler removal"); }
PushTask NullMessaging::subscribe(const std::string&) {
  noOp("subscription");
  PushTask t;
  t.cancel();
  return t;
}
PushTask NullMessaging::requestPermission() {
  noOp("permission request");
  PushTask t;
  t.cancel();
  return t;
}
void NullMessaging::setTokenRegistrationOnInitEnabled(bool on) {
  noOp("token setting");
  // The value is kept in spite of the log line, so the getter returns what was last set.
  autoToken_ = on;
}

Messaging& Messaging::get() {
  static NullMessaging none;
  return gMessaging ? *gMessaging : none;
}
void Messaging::set(Messaging* m) { gMessaging = m; }
