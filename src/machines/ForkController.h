#pragma once
// Lifts the forklift's fork on the physics step from an on-screen slider or Page Up / Page Down;
// above a marker's height the mast rides up with it.
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/ui.h"

// The class name and its field names are the scene files' contract: keep their spelling.
class ForkController : public Behaviour {
 public:
  Ref<Node> fork;
  Ref<Node> mast;
  Ref<Node> pos1;     // local height: lower limit of fork and mast
  Ref<Node> pos2;     // local height: upper limit of the fork
  Ref<Node> mastPos;  // local height: mast's upper limit; local z: the mast's; world height: where
                      // the mast starts to follow
  Ref<Slider> _forkSlide;
  float speedTranslate = 0;  // units/s
  bool mastMoveTrue = false;

  void onPhysicsStep() override;

  // One physics step's travel up if `up`, then down if `down`; the mast too while it follows.
  void moveFork(bool up, bool down);

  static void describe(TypeInfo<ForkController>& t);
};
