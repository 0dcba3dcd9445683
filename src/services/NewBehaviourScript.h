#pragma once
// The push-messaging component: checks the service's dependencies on the first frame, then
// listens for messages and tokens, subscribes to `topic` and asks to show notifications. What it
// hears is only logged, line by line, into the diagnostic log and a bounded buffer the log view
// draws. The back key (Escape) quits from any scene that holds it.
#include <cstdint>
#include <string>

#include "core/Vec2.h"
#include "platform/push.h"
#include "platform/registry.h"
#include "platform/scene.h"

class NewBehaviourScript : public Behaviour {
 public:
  static constexpr int32_t kMaxLogSize = 16382;

  Vec2 scrollViewVector{0, 0};
  std::string logText;
  DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;
  std::string topic = "TestTopic";

  void onStart() override;
  void onFrame() override;
  void onDestroy() override;

  void OnMessageReceived(const Messaging* sender, const PushMessage& e);
  void OnTokenReceived(const Messaging* sender, const std::string& token);
  void ToggleTokenOnInit();
  void DebugLog(std::string s);
  bool LogTaskCompletion(const PushTask& task, const std::string& operation);
  // Shows the log buffer in a scroll view for this frame and the next (the developer overlay
  // calls it every frame it wants the view); the position the player scrolls to is kept.
  void GUIDisplayLog();

  static void describe(TypeInfo<NewBehaviourScript>& t);

 private:
  void InitializeMessaging();
  void logError(const PushError& e);
  Ref<Node> view_, label_;
  long viewShownFrame_ = -10;
  bool listening_ = false;
  Messaging::HandlerId messageHandler_ = 0, tokenHandler_ = 0;
};
