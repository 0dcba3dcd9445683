#pragma once
// Drive model of the backhoe loader: the shared drive step and wheel visuals, with Left Shift as
// its handbrake; its engine loop starts on the first frame.
#include "vehicles/WheeledDriveModel.h"

// The class name and its field names are the scene files' contract: keep their spelling.
class CarControllerEX : public WheeledDriveModel {
 public:
  void onStart() override;
  void onFrame() override;
  void onPhysicsStep() override;

  static void describe(TypeInfo<CarControllerEX>& t);
};
