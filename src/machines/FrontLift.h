#pragma once
// Two more sliding parts on the front loader, left and right, keyboard only, on a rear arm's
// working sound.
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/scene.h"

class RearArron;

// The class name and its field and method names are the scene files' contract: keep their spelling.
class FrontLift : public Behaviour {
 public:
  Ref<Node> targetA_L, targetB_R;
  float speed = 0;  // units/s, both sides
  Key KeyFOR_L = Key::None, KeyAB_L = Key::None, KeyBAK_L = Key::None;
  Vec3 forwardPos_L, rearPos_L;
  Key KeyFOR_R = Key::None, KeyAB_R = Key::None, KeyBAK_R = Key::None;
  Vec3 forwardPos_R, rearPos_R;
  Ref<RearArron> soundG;

  void onFrame() override;
  void FrontliftupL();
  void FrontliftdowenL();
  void FrontliftupR();
  void FrontliftdowenR();

  static void describe(TypeInfo<FrontLift>& t);
};
