#pragma once
// The front loader's arm and plate: gated steps that refuse rather than clamp, the plate and Det
// counter-turned by the arm so they keep their attitude, five piston pairs, its own working sound.
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/scene.h"

// The class name and its field and method names are the scene files' contract: keep their spelling.
class FrontArrow : public Behaviour {
 public:
  Key KeyFOR1 = Key::None, KeyAB1 = Key::None, KeyBAK1 = Key::None;  // arm chord
  Key KeyFOR2 = Key::None, KeyAB2 = Key::None, KeyBAK2 = Key::None;  // plate chord
  Ref<Node> Det;                                                     // counter-turning part
  Ref<Node> arm;
  Ref<Node> plate;
  Vec3 armRot, plateRot, DetRot;  // runtime; only x ever changes
  float armSpeed = 0;             // deg/s, also the counter-turn rate
  float plateSpeed = 0;           // deg/s
  float minArmAngle = 0, maxArmAngle = 0;
  float minPlateAngle = 0, maxPlateAngle = 0;
  Ref<Node> Pis1T, Pis2T, Pis1J, Pis2J, Pis1K, Pis2K, Pis1H, Pis2H, Pis1C, Pis2C;  // optional
  Ref<AudioSource> audioF;  // runtime: from this object at start

  bool pressing = false, presiki = false, kova = false, kovaa = false;  // hold latches

  void onStart() override;
  void onFrame() override;
  void onAfterFrame() override;

  void indirbuton();
  void indirbutondur();
  void kaldirbuton();
  void kaldirbutondur();
  void butononkovakaldir();
  void butononkovakaldirdur();
  void butononkovaindir();
  void butononkovaindirdur();

  static void describe(TypeInfo<FrontArrow>& t);

 private:
  bool indir();       // plate angle increases
  bool kaldir();      // plate angle decreases
  bool kovaindir();   // arm angle increases
  bool kovakaldir();  // arm angle decreases
  bool armStep(float d);
  bool plateStep(float d);
  void working();
};
