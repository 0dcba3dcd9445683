#pragma once
// Orbit camera around one machine; Right Shift freezes it.
#include "vehicles/OrbitCamera.h"

class CameraOrbitEx : public OrbitCamera {
 public:
  Ref<Node> target_Car;  // orbit centre

  void onAfterFrame() override;

  static void describe(TypeInfo<CameraOrbitEx>& t);
};
