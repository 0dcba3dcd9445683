#include "game/arrowDirection.h"

void arrowDirection::onCreate() { Instance = this; }

void arrowDirection::onFrame() {
  // An arrow given no target stays idle. One that had a target keeps guiding when it is gone (a
  // delivered cargo is destroyed): it takes the next one by the same search.
  if (target)
    guiding_ = true;
  else if (!guiding_)
    return;
  Node* found = scene().findWithTag(isFinish ? "Finish" : "Cargo");
  if (!found) return;  // keeps its last target and orientation
  target = found;
  node().lookAt(found->position(), Vec3::up());
}

void arrowDirection::describe(TypeInfo<arrowDirection>& t) {
  t.field("isFinish", &arrowDirection::isFinish);
  t.field("target", &arrowDirection::target).optional();
}

REGISTER_COMPONENT(arrowDirection)
