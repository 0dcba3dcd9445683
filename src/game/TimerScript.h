#pragma once
// The countdown of the timed mode: runs between a pick-up and the next delivery, shows the
// seconds left with two decimals, and ends the game when it reaches zero. Outside the timed mode
// its object switches itself off when created.
#include "core/Instance.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/ui.h"

class GameManager;

class TimerScript : public Behaviour, public SingleInstance<TimerScript> {
 public:
  TimerScript() : SingleInstance(this) {}

  float TimerValue = 60;  // s left; never below 0
  Ref<Text> txtTimer;
  bool TimedMode = false;  // true while the countdown runs
  Ref<GameManager> _gamemanager;

  void onCreate() override;
  void onFrame() override;
  // One countdown step of the frame's game time.
  void Timer();

  static void describe(TypeInfo<TimerScript>& t);
};
