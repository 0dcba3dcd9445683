#pragma once
// Drive model of the backhoe loader: the shared drive step and wheel visuals, with Left Shift as
// its handbrake; its engine loop starts on the first frame.
#include "vehicles/WheeledDriveModel.h"

class CarControllerEX : public WheeledDriveModel {
 public:
  void onStart() override;
  void onFrame() override;
  void onPhysicsStep() override;

  static void describe(TypeInfo<CarControllerEX>& t);
};
