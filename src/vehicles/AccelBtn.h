#pragma once
// The on-screen accelerator pedal: full throttle on the newest car while a pointer holds it.
//
// It drives the car from the physics step while held, after the car's own NewCarUserControl
// (scenes put the pedals after the car), so the held pedal is what the wheels see that step.
#include "platform/registry.h"
#include "platform/scene.h"

// The class name and its field names are the scene files' contract: keep their spelling.
class AccelBtn : public Behaviour {
 public:
  bool accel = false;

  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onPhysicsStep() override;

  static void describe(TypeInfo<AccelBtn>& t);
};
