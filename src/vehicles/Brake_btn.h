#pragma once
// The on-screen brake pedal: full brake (and reverse from a standstill) on the newest car while a
// pointer holds it. Like AccelBtn it drives the car from the physics step while held.
#include "platform/registry.h"
#include "platform/scene.h"

// The class name and its field names are the scene files' contract: keep their spelling.
class Brake_btn : public Behaviour {
 public:
  bool brake = false;

  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onPhysicsStep() override;

  static void describe(TypeInfo<Brake_btn>& t);
};
