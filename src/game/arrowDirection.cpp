#include "game/arrowDirection.h"

void arrowDirection::onCreate() { Instance = this; }

void arrowDirection::onFrame() {
  // Only an arrow that holds a target re-aims: once its target is unset or gone, it never
  // acquires a new one.
  if (!target) return;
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
