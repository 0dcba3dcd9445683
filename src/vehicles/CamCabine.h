#pragma once
// Cab camera: orbits the crane truck's cab.
#include "vehicles/OrbitCamera.h"

class KeyController;

// The class name and its field names are the scene files' contract: keep their spelling.
class CamCabine : public OrbitCamera {
 public:
  Ref<KeyController> keyControllerScript;
  Ref<Node> cabina;  // orbit centre

  void onAfterFrame() override;

  static void describe(TypeInfo<CamCabine>& t);
};
