#pragma once
// An arm and a plate on two exclusive chords, no buttons: the arm counter-turns the plate.
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/scene.h"

// The class name and its field names are the scene files' contract: keep their spelling.
class RotatePosC : public Behaviour {
 public:
  Key KeyFOR1 = Key::None, KeyAB1 = Key::None, KeyBAK1 = Key::None;  // arm chord
  Key KeyFOR2 = Key::None, KeyAB2 = Key::None, KeyBAK2 = Key::None;  // plate chord
  Ref<Node> arm;
  Ref<Node> plate;
  Vec3 armRot, plateRot;  // local Euler angles, read at start
  float armSpeed = 0;     // deg/s
  float plateSpeed = 0;   // deg/s
  float minArmAngle = 0, maxArmAngle = 0;
  float minPlateAngle = 0, maxPlateAngle = 0;

  void onStart() override;
  void onFrame() override;

  static void describe(TypeInfo<RotatePosC>& t);

 private:
  bool armStep(float sign);
  bool plateStep(float sign);
};
