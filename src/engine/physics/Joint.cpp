/*
 * Enters and leaves the scene's physics world with the component; state changes report changed().
 */
#include "engine/physics/PhysicsWorld.h"
#include "platform/physics.h"

void Joint::onAttached() { PhysicsWorld::of(scene()).add(*this); }

void Joint::onDetached() {
  if (auto* w = PhysicsWorld::find(scene())) w->remove(*this);
}

void Joint::onStateChanged() {
  if (auto* w = PhysicsWorld::find(scene())) w->changed();
}
