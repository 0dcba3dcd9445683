#pragma once
// Power and drive / crane mode hub of the truck crane. Only what the crane needs so far: the
// hook-stowed flag its crane-mode key waits for.
#include "platform/registry.h"
#include "platform/scene.h"

class ONOFFTruckCrane : public Behaviour {
 public:
  // True while the crane's hook is stowed; the crane writes it every frame.
  bool checkOoOffCraneTruck = true;

  static void describe(TypeInfo<ONOFFTruckCrane>& t);
};
