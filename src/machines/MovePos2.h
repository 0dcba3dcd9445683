#pragma once
// Two sliding parts on one chord: both start and stop together, each on its own end.
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/scene.h"

// The class name and its field names are the scene files' contract: keep their spelling.
class MovePos2 : public Behaviour {
 public:
  static constexpr float kMaxSpeed = 10;  // units/s, the edited range's top

  Ref<Node> targetB;
  Ref<Node> target;
  float speed = 0;  // units/s, both parts
  Key KeyFOR = Key::None, KeyAB = Key::None, KeyBAK = Key::None;
  Vec3 forwardPos, rearPos;    // local ends of target
  Vec3 forwardPosB, rearPosB;  // local ends of targetB

  void onFrame() override;

  static void describe(TypeInfo<MovePos2>& t);
};
