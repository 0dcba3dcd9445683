#pragma once
// A whole-second countdown from the scene's first frame: at zero it opens the finish menu and
// hides the controls, and it keeps counting below zero.
#include "platform/Routine.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/ui.h"

// The class name and its field names are the scene files' contract: keep their spelling.
class timer : public Behaviour {
 public:
  int timeLeft = 60;  // whole seconds
  Ref<Text> countdown;
  Ref<Node> finishmenu;
  Ref<Node> kontroller;

  void onStart() override;
  void onFrame() override;
  // Takes one second off timeLeft per second of game time, forever.
  Routine LoseTime();

  static void describe(TypeInfo<timer>& t);
};
