#pragma once
// Orbit camera of the two road vehicles: follows the tractor truck or the crane truck, as the
// power switchboard tells it.
#include "vehicles/OrbitCamera.h"

class KeyController;

class CameraOrbitCar : public OrbitCamera {
 public:
  Ref<KeyController> keyControllerScript;
  Ref<Node> truckCam;             // orbit centre on the tractor truck
  Ref<Node> craneCam;             // orbit centre on the crane truck
  bool cameraCraneTruck = false;  // true: orbit truckCam; false: craneCam

  void onStart() override;
  void onAfterFrame() override;

  static void describe(TypeInfo<CameraOrbitCar>& t);
};
