#pragma once
// One piston pair: its two halves face each other after every frame's motions.
#include "platform/registry.h"
#include "platform/scene.h"

// The class name and its field names are the scene files' contract: keep their spelling.
class KinematicP : public Behaviour {
 public:
  Ref<Node> Stan_1, Stan_2;  // the two ends; the pair is skipped while either is unset

  void onAfterFrame() override;

  static void describe(TypeInfo<KinematicP>& t);
};
