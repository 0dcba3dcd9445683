#pragma once
// An arm, a plate and a counter-turning part on two exclusive chords and four hold buttons. The
// stored angles are the truth from start on; only their z changes.
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/scene.h"

// The class name and its field names are the scene files' contract: keep their spelling.
class RotatePosB : public Behaviour {
 public:
  Key KeyFOR1 = Key::None, KeyAB1 = Key::None, KeyBAK1 = Key::None;  // arm chord
  Key KeyFOR2 = Key::None, KeyAB2 = Key::None, KeyBAK2 = Key::None;  // plate chord
  Ref<Node> Det;  // counter-turns with the arm, follows the plate
  Ref<Node> arm;
  Ref<Node> plate;
  Vec3 armRot, plateRot, DetRot;  // local Euler angles, read at start
  float armSpeed = 0;             // deg/s; also the rate of the counter-turns
  float plateSpeed = 0;           // deg/s
  float minArmAngle = 0, maxArmAngle = 0;
  float minPlateAngle = 0, maxPlateAngle = 0;
  bool indir = false, kaldir = false, onkolindir = false, onkolkaldir = false;  // hold latches

  void onStart() override;
  void onFrame() override;

  void anakolkaldirbuton() { kaldir = true; }
  void anakolkaldirdur() { kaldir = false; }
  void anakolindirbuton() { indir = true; }
  void anakolindirbutondur() { indir = false; }
  void onkovakaldirbuton() { onkolkaldir = true; }
  void onkovakaldirbutondur() { onkolkaldir = false; }
  void onkovaindirbuton() { onkolindir = true; }
  void onkovaindirbutondur() { onkolindir = false; }

  // The gated steps (a refused one changes nothing).
  void anakolkaldir() { armStep(1); }
  void anakolindir() { armStep(-1); }
  void onkovakaldir() { plateStep(1); }
  void onkovaindir() { plateStep(-1); }

  static void describe(TypeInfo<RotatePosB>& t);

 private:
  // Each says whether it moved.
  bool armStep(float sign);
  bool plateStep(float sign);
};
