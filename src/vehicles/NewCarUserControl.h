#pragma once
// Keyboard and gamepad input of the geared car: every physics step, the "Horizontal" and
// "Vertical" axes into Move (the steering argument has no effect there; the steering wheel takes
// the "Horizontal" axis itself).
#include "platform/registry.h"
#include "platform/scene.h"
#include "vehicles/NewCarController.h"

// The class name and its field names are the scene files' contract: keep their spelling.
class NewCarUserControl : public Behaviour {
 public:
  Ref<NewCarController> m_Car;

  void onCreate() override;
  void onPhysicsStep() override;

  static void describe(TypeInfo<NewCarUserControl>& t);
};
