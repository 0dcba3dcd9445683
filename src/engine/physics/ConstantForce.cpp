/*
 * Keeps the component listed in its scene's physics world from attach to detach; syncIn there
 * applies its force and torque.
 */
#include "engine/physics/PhysicsWorld.h"
#include "platform/physics.h"
#include "platform/registry.h"

void ConstantForce::onAttached() { PhysicsWorld::of(scene()).add(*this); }

void ConstantForce::onDetached() {
  if (auto* w = PhysicsWorld::find(scene())) w->remove(*this);
}

void ConstantForce::describe(TypeInfo<ConstantForce>& t) {
  t.field("force", &ConstantForce::force).unit("N");
  t.field("torque", &ConstantForce::torque).unit("N*m");
}

REGISTER_COMPONENT(ConstantForce)
