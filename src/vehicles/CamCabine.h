#pragma once
// Cab camera: orbits the crane truck's cab.
#include "vehicles/OrbitCamera.h"

class KeyController;

class CamCabine : public OrbitCamera {
 public:
  Ref<KeyController> keyControllerScript;
  Ref<Node> cabina;  // orbit centre

  void onAfterFrame() override;

  static void describe(TypeInfo<CamCabine>& t);
};
