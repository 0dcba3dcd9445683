#pragma once
// The pick-up trigger: the fork platform entering it turns the guidance arrow to the finish
// target, starts the countdown in the timed mode and, the first time since the scene load or the
// last delivery, shows the finish target.
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/scene.h"

class StartTimerDown : public Behaviour {
 public:
  // Fork platform entries into any pick-up trigger since the scene load or the last delivery.
  static inline int count = 0;

  void onCreate() override;
  void onDestroy() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  static void describe(TypeInfo<StartTimerDown>& t);

 private:
  // Pick-up triggers alive. The first of a scene starts the count afresh: every trigger of the
  // previous scene is gone by the time the next scene's are created.
  static inline int alive_ = 0;
};
