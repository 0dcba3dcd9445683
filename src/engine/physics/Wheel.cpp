/*
 * The component side of a wheel: it reports what the solver left in the wheel's state and
 * registers its settings. Attaching adds the wheel to the scene's physics world, which detaching
 * and state changes then notify. Readers must cope with a missing state or a state without an
 * owning body, so each falls back to a resting answer.
 */
#include <cmath>

#include "core/Mathf.h"
#include "engine/physics/BodyState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WheelState.h"
#include "platform/physics.h"
#include "platform/registry.h"

namespace {
// One turn per second is 2π rad/s and reads 60; 10 rad/s reads about 95.5.
constexpr float kRpmPerRadPerSecond = 60.0f / (2 * mathf::kPi);
}

float Wheel::rpm() const { return state_ ? state_->omega * kRpmPerRadPerSecond : 0; }

// The grounded flag dates from the last solve, so it counts only while a body still owns the
// wheel.
bool Wheel::isGrounded() const { return state_ && state_->owner && state_->grounded; }

bool Wheel::getGroundHit(WheelHit& out) const {
  // Reset before the check, so a false return leaves no stale contact; the slip properties below
  // ignore the result and rely on this.
  out = WheelHit{};
  if (!isGrounded()) return false;
  const physics_detail::WheelState& s = *state_;
  out.point = s.point;
  out.normal = s.normal;
  out.forwardDir = s.forwardDir;
  out.sidewaysDir = s.sidewaysDir;
  out.force = s.force;
  out.forwardSlip = s.forwardSlip;
  out.sidewaysSlip = s.sidewaysSlip;
  out.collider = s.ground.get();
  return true;
}

void Wheel::getWorldPose(Vec3& position, Quat& rotation) const {
  // Mount and axes from the node as it stands now (after the step wrote the body back).
  const Node& n = node();
  const Quat rot = n.rotation();
  const float travel = suspensionDistance * std::fabs(n.lossyScale().y);
  // A wheel not yet stepped, or without a body, is shown hanging at full travel.
  const float extension = state_ && state_->stepped && state_->owner ? state_->extension : travel;
  const float angle = state_ ? state_->angle * mathf::kRad2Deg : 0;
  position = n.transformPoint(center) - rot * Vec3::up() * extension;
  // Read right to left: the wheel rolls about its axle, then steers about up, then takes the
  // node's rotation. Swapping the first two would keep the axle from turning with the steering.
  rotation = rot * Quat::angleAxis(steerAngle, Vec3::up()) * Quat::angleAxis(angle, Vec3::right());
}

RigidBody* Wheel::attachedRigidbody() const {
  if (state_ && state_->owner) return state_->owner->comp;
  // Without an owner, the nearest body counts, from the wheel's own node up through its parents.
  for (const Node* n = &node(); n; n = n->parent())
    if (auto* rb = n->getComponent<RigidBody>()) return rb;
  return nullptr;
}

void Wheel::onAttached() { PhysicsWorld::of(scene()).add(*this); }

void Wheel::onDetached() {
  // The lookup may find no world, and then there is nothing to leave.
  if (auto* w = PhysicsWorld::find(scene())) w->remove(*this);
}

void Wheel::onStateChanged() {
  if (auto* w = PhysicsWorld::find(scene())) w->changed();
}

void Wheel::describe(TypeInfo<Wheel>& t) {
  t.field("radius", &Wheel::radius).unit("m");
  t.field("suspensionDistance", &Wheel::suspensionDistance).unit("m");
  t.field("center", &Wheel::center).unit("m");
  t.field("spring", &Wheel::spring).unit("N/m");
  t.field("damper", &Wheel::damper).unit("N*s/m");
  t.field("targetPosition", &Wheel::targetPosition).range(0, 1);
  t.field("forwardFriction", &Wheel::forwardFriction);
  t.field("sidewaysFriction", &Wheel::sidewaysFriction);
  t.field("mass", &Wheel::mass).unit("kg");
  t.field("dampingRate", &Wheel::dampingRate).unit("N*m*s");
  t.field("motorTorque", &Wheel::motorTorque).unit("N*m");
  t.field("brakeTorque", &Wheel::brakeTorque).unit("N*m");
  t.field("steerAngle", &Wheel::steerAngle).unit("deg");
  t.property("rpm", [](Wheel& w) { return Value{double(w.rpm())}; }).unit("rpm");
  t.property("isGrounded", [](Wheel& w) { return Value{w.isGrounded()}; });
  t.property("forwardSlip", [](Wheel& w) {
    WheelHit h;
    w.getGroundHit(h);
    return Value{double(h.forwardSlip)};
  });
  t.property("sidewaysSlip", [](Wheel& w) {
    WheelHit h;
    w.getGroundHit(h);
    return Value{double(h.sidewaysSlip)};
  });
}

REGISTER_COMPONENT(Wheel)
