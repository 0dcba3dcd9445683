/*
 * Ties a collider's life to its scene's physics world; later events go through find(), which may
 * return null.
 */
#include "engine/physics/BodyState.h"
#include "engine/physics/ColliderState.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/physics.h"

RigidBody* Collider::attachedRigidbody() const {
  // A role already given wins over the node tree: a static solid has one without an owner and
  // gives null.
  if (state_ && state_->role != physics_detail::ColliderState::Role::None)
    return state_->owner ? state_->owner->comp : nullptr;
  // Not in the world (yet): the body it would belong to.
  for (const Node* n = &node(); n; n = n->parent())
    if (auto* rb = n->getComponent<RigidBody>()) return rb;
  return nullptr;
}

void Collider::onAttached() { PhysicsWorld::of(scene()).add(*this); }

void Collider::onDetached() {
  if (auto* w = PhysicsWorld::find(scene())) w->remove(*this);
}

void Collider::onStateChanged() {
  if (auto* w = PhysicsWorld::find(scene())) w->changed();
}
