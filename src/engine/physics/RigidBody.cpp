/*
 * Collects forces, torques and scripted moves on the component as pending values, with a flag
 * raised for forces and torques, so these calls never touch Bullet themselves. Sleep, wake,
 * centre-of-mass resets and the component hooks go to the scene's PhysicsWorld instead. Finally it
 * describes the fields and properties and registers the component.
 */
#include <btBulletDynamicsCommon.h>

#include "core/Time.h"
#include "engine/physics/BodyState.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/physics.h"
#include "platform/registry.h"

void RigidBody::addForce(Vec3 f, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force:
      pendingForce_ += f;
      break;
    case ForceMode::Acceleration:
      // The mass is read at the call, so editing it later does not rescale what is already
      // pending.
      pendingForce_ += f * mass;
      break;
    case ForceMode::Impulse:
      pendingImpulse_ += f;
      break;
    case ForceMode::VelocityChange:
      pendingVelocityChange_ += f;
      break;
  }
  hasPending_ = true;
}

void RigidBody::addTorque(Vec3 t, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force:
      pendingTorque_ += t;
      break;
    case ForceMode::Acceleration:
      // Angular acceleration needs no inertia, so it is stored as the velocity gained over one
      // fixed step: 10 rad/s² at a 0.02 s step would add 0.2 rad/s.
      pendingAngularVelocityChange_ += t * Time::kPhysicsStep;
      break;
    case ForceMode::Impulse:
      pendingAngularImpulse_ += t;
      break;
    case ForceMode::VelocityChange:
      pendingAngularVelocityChange_ += t;
      break;
  }
  hasPending_ = true;
}

void RigidBody::addForceAtPosition(Vec3 f, Vec3 worldPoint, ForceMode mode) {
  // Mass-free modes become their massive twins so the torque arm applies the same way.
  if (mode == ForceMode::Acceleration) f = f * mass, mode = ForceMode::Force;
  // With a mass of 2, a velocity change of 3 becomes an impulse of 6; at a perpendicular arm of
  // 0.5 the angular impulse is 3.
  if (mode == ForceMode::VelocityChange) f = f * mass, mode = ForceMode::Impulse;
  addForce(f, mode);
  addTorque(Vec3::cross(worldPoint - worldCenterOfMass(), f), mode);
}

// Unlike forces, moves do not add up: a later call replaces the target.
void RigidBody::movePosition(Vec3 p) {
  hasMovePosition_ = true;
  movePosition_ = p;
}

void RigidBody::moveRotation(Quat q) {
  hasMoveRotation_ = true;
  moveRotation_ = q.normalized();
}

void RigidBody::sleep() {
  if (auto* w = PhysicsWorld::find(scene())) w->sleep(*this);
}

void RigidBody::wakeUp() {
  if (auto* w = PhysicsWorld::find(scene())) w->wakeUp(*this);
}

bool RigidBody::isSleeping() const {
  // A body without state or outside the world reports false, and the order of the tests guards the
  // pointers.
  return state_ && state_->inWorld && state_->body->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::resetCenterOfMass() {
  if (auto* w = PhysicsWorld::find(scene())) w->resetCenterOfMass(*this);
}

Vec3 RigidBody::worldCenterOfMass() const {
  // The local offset is rotated but not scaled by the node.
  return node().position() + node().rotation() * centerOfMass;
}

Vec3 RigidBody::getPointVelocity(Vec3 p) const {
  return velocity + Vec3::cross(angularVelocity, p - worldCenterOfMass());
}

void RigidBody::onAttached() { PhysicsWorld::of(scene()).add(*this); }

void RigidBody::onDetached() {
  // Uses find, not of, so that detaching never creates a world just to remove from it.
  if (auto* w = PhysicsWorld::find(scene())) w->remove(*this);
}

void RigidBody::onStateChanged() {
  if (auto* w = PhysicsWorld::find(scene())) w->changed();
}

void RigidBody::describe(TypeInfo<RigidBody>& t) {
  t.field("mass", &RigidBody::mass).unit("kg");
  t.field("drag", &RigidBody::drag).unit("1/s");
  t.field("angularDrag", &RigidBody::angularDrag).unit("1/s");
  t.field("useGravity", &RigidBody::useGravity);
  t.field("isKinematic", &RigidBody::isKinematic);
  t.field("centerOfMass", &RigidBody::centerOfMass).unit("m");
  t.property(
       "velocity", [](RigidBody& b) { return Value{b.velocity}; },
       [](RigidBody& b, const Value& v) {
         // A value of another type leaves the velocity untouched and returns false.
         const Vec3* x = std::get_if<Vec3>(&v);
         if (x) b.velocity = *x;
         return x != nullptr;
       })
      .unit("m/s");
  t.property(
       "angularVelocity", [](RigidBody& b) { return Value{b.angularVelocity}; },
       [](RigidBody& b, const Value& v) {
         const Vec3* x = std::get_if<Vec3>(&v);
         if (x) b.angularVelocity = *x;
         return x != nullptr;
       })
      .unit("rad/s");
  t.property("isSleeping", [](RigidBody& b) { return Value{b.isSleeping()}; });
  t.method("sleep", &RigidBody::sleep);
  t.method("wakeUp", &RigidBody::wakeUp);
}

REGISTER_COMPONENT(RigidBody)
