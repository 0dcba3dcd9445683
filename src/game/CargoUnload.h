#pragma once
// On a cargo of the delivery cycle: once it has been counted in the finish target it is taken
// away (unloaded) a moment later, so the place it was set down on is free when the spawner
// picks that place again.
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/scene.h"

class CargoUnload : public Behaviour {
 public:
  float delay = 1;  // s after the count

  void onFrame() override;
  void onTriggerStay(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  static void describe(TypeInfo<CargoUnload>& t);

 private:
  bool inFinish_ = false;  // inside the finish target's volume
  int countSeen_ = -1;     // the delivery count last frame
};
