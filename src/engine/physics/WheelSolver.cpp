#include "engine/physics/WheelSolver.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>

#include "core/Mathf.h"
#include "engine/physics/BodyState.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/ColliderState.h"
#include "engine/physics/NodePose.h"
#include "engine/physics/RayCallback.h"
#include "engine/physics/WheelState.h"

namespace physics_detail {
namespace {
constexpr int kIterations = 8;  // at most; most steps settle in fewer
// An iteration whose largest impulse change is below this share of the wheels' summed load
// leaves the body's velocity within about a thousandth of a mm/s of where more would take it.
constexpr float kSettled = 1e-5f;
constexpr float kMinLoad = 1.0f;  // N·s: the floor for a body resting on no wheel
constexpr size_t kReservedWheels = 32;
constexpr size_t kReservedNear = 32;
constexpr float kMinSpeed = 1.0f;  // m/s: floor of the slip ratio's denominator
constexpr float kForwardPeak = 0.4f, kForwardSlide = 0.8f, kForwardSlideGrip = 0.5f;
constexpr float kSidewaysPeak = 0.2f, kSidewaysSlide = 0.5f, kSidewaysSlideGrip = 0.75f;
constexpr float kHoldingShare = 0.25f;  // sideways grip available at any slip
constexpr float kDefaultFriction = 0.6f;
constexpr float kBumpStopRate = 0.2f;  // share of a bottomed-out overlap removed per step
constexpr float kTwoPi = 2 * mathf::kPi;

// Grip left as a sliding tyre's slip grows: all of it at the peak, `slideGrip` of it at `slide`.
float gripFactor(float residual, float peak, float slide, float slideGrip) {
  float s = std::fabs(residual);
  if (s <= peak) return 1;
  return mathf::lerp(1.0f, slideGrip, mathf::inverseLerp(peak, slide, s));
}

// Share of the peak grip in use times the peak slip, or the slip ratio once it is larger.
float slipReading(float residual, float impulse, float peakImpulse, float peakSlip) {
  float used = peakImpulse > 0 ? std::fabs(impulse) / peakImpulse * peakSlip : 0;
  if (std::fabs(residual) >= used) return residual;
  return impulse >= 0 ? used : -used;
}

}  // namespace

WheelSolver::WheelSolver() {
  contacts_.reserve(kReservedWheels);
  near_.reserve(kReservedNear);
}

void WheelSolver::castRays(btCollisionWorld& world, const btRigidBody& self, const btVector3& lo,
                           const btVector3& hi) {
  struct Gather : btBroadphaseAabbCallback {
    std::vector<btCollisionObject*>* out;
    bool process(const btBroadphaseProxy* proxy) override {
      out->push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
      return true;
    }
  } gather;
  near_.clear();
  gather.out = &near_;
  world.getBroadphase()->aabbTest(lo, hi, gather);
  for (Contact& k : contacts_) {
    RayCallback ray(k.from, k.to, &self, false);
    for (btCollisionObject* o : near_) {
      btBroadphaseProxy* proxy = o->getBroadphaseHandle();
      if (!ray.needsCollision(proxy)) continue;
      btScalar along = 1;
      btVector3 unused;
      if (!btRayAabb(k.from, k.to, proxy->m_aabbMin, proxy->m_aabbMax, along, unused)) continue;
      rayTestObject(k.from, k.to, *o, ray);
    }
    k.hitObject = ray.hasHit() ? ray.m_collisionObject : nullptr;
    k.hitFraction = ray.m_closestHitFraction;
    k.hitPoint = ray.m_hitPointWorld;
    k.hitNormal = ray.m_hitNormalWorld;
    k.hitChild = ray.childIndex;
  }
}

void WheelSolver::solve(BodyState& b, btCollisionWorld& world, const btVector3& gravity, float h) {
  btRigidBody& rb = *b.body;
  const bool dynamic = !b.kinematic && rb.getInvMass() > 0;
  const float invMass = rb.getInvMass();
  const btMatrix3x3& invInertia = rb.getInvInertiaTensorWorld();
  const btVector3 com = rb.getCenterOfMassPosition();
  // Springs and tyres see the velocity gravity is about to add, so a parked body does not creep.
  const btVector3 gravityStep = dynamic && b.gravity ? gravity * h : btVector3(0, 0, 0);
  btVector3 v = rb.getLinearVelocity() + gravityStep;
  btVector3 w = rb.getAngularVelocity();
  const size_t count = b.wheels.size();
  ++solves_;

  // Where each wheel's ray runs, and the box round all of them.
  contacts_.resize(count);
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  for (size_t i = 0; i < count; ++i) {
    const WheelState& s = *b.wheels[i];
    const Wheel& c = *s.comp;
    Contact& k = contacts_[i];
    const NodePose pose = nodePose(c.node(), &c.center);
    const float scale = std::fabs(pose.scale.y);
    k.r = std::max(c.radius * scale, 0.01f);
    k.inertia = std::max(0.5f * c.mass * k.r * k.r, 1e-3f);
    k.travel = std::max(c.suspensionDistance * scale, 0.0f);
    const Quat rot = pose.rotation;
    const Vec3 mount = pose.point;
    const Vec3 up = rot * Vec3::up();
    const Quat steered = c.steerAngle == 0 ? rot : rot * Quat::angleAxis(c.steerAngle, Vec3::up());
    k.steeredForward = toBt(steered * Vec3::forward());
    k.right = toBt(rot * Vec3::right());
    k.from = toBt(mount);
    k.to = toBt(mount - up * (k.travel + k.r));
    lo.setMin(k.from);
    lo.setMin(k.to);
    hi.setMax(k.from);
    hi.setMax(k.to);
  }
  castRays(world, rb, lo, hi);

  for (size_t i = 0; i < count; ++i) {
    WheelState& s = *b.wheels[i];
    const Wheel& c = *s.comp;
    Contact& k = contacts_[i];
    k.load = 0;
    k.capForward = k.capSideways = 0;
    k.forwardImpulse = k.sideImpulse = 0;
    k.groundBody = nullptr;
    const float travel = k.travel;
    s.stepped = true;
    k.grounded = s.grounded = k.hitObject != nullptr;
    if (!k.hitObject) {
      s.extension = travel;
      continue;
    }
    const float dist = k.hitFraction * (travel + k.r);
    s.extension = mathf::clamp(dist - k.r, 0.0f, travel);
    const btVector3 point = k.hitPoint;
    const btVector3 normal = k.hitNormal.normalized();
    const ColliderState* ground =
        colliderOf(static_cast<const ObjectRef*>(k.hitObject->getUserPointer()), k.hitChild);
    s.ground = Ref<Collider>(ground ? ground->comp : nullptr);
    k.grip = std::max(ground ? ground->comp->friction : kDefaultFriction, 0.0f) / kDefaultFriction;
    k.groundVelocity.setZero();
    if (auto* gb = const_cast<btRigidBody*>(btRigidBody::upcast(k.hitObject))) {
      k.groundBody = gb;
      k.groundVelocity = gb->getVelocityInLocalPoint(point - gb->getCenterOfMassPosition());
    }
    k.rel = point - com;
    k.normal = normal;
    btVector3 f = k.steeredForward;
    f -= normal * normal.dot(f);
    if (f.length2() < 1e-8f) f = normal.cross(k.right);
    k.fwd = f.normalized();
    k.side = normal.cross(k.fwd);
    s.point = fromBt(point);
    s.normal = fromBt(normal);
    s.forwardDir = fromBt(k.fwd);
    s.sidewaysDir = fromBt(k.side);
    if (!dynamic) continue;
    k.denomNormal = rb.computeImpulseDenominator(point, normal);
    k.denomForward = rb.computeImpulseDenominator(point, k.fwd);
    k.denomSide = rb.computeImpulseDenominator(point, k.side);
    k.forwardMass = k.denomForward + k.r * k.r / k.inertia;
    // Spin change per unit impulse along each tyre direction, for the iterations below, and
    // the terms that give the contact's speed along each: v·d + w·(rel × d) − ground·d.
    k.leverForward = k.rel.cross(k.fwd);
    k.leverSide = k.rel.cross(k.side);
    k.spinForward = invInertia * k.leverForward;
    k.spinSide = invInertia * k.leverSide;
    k.fwdOverMass = k.fwd * invMass;
    k.sideOverMass = k.side * invMass;
    k.groundForward = k.groundVelocity.dot(k.fwd);
    k.groundSide = k.groundVelocity.dot(k.side);
    k.rOverInertia = k.r / k.inertia;
    // Suspension: a spring-damper solved implicitly (stable for any stiffness); it only pushes.
    // The ground pushes back along its normal: the linkage carries the rest, so a pitched body
    // does not roll away on its springs.
    const float u = (v + w.cross(k.rel) - k.groundVelocity).dot(k.normal);
    const float err = (travel - s.extension) - mathf::clamp01(c.targetPosition) * travel;
    const float kh = h * std::max(c.spring, 0.0f);
    const float ch = h * std::max(c.damper, 0.0f) + h * kh;
    float impulse = std::max((kh * err - ch * u) / (1 + ch * k.denomNormal), 0.0f);
    if (const float overlap = k.r - dist; overlap > 0) {  // bottomed out: a hard stop
      const float u1 = u + impulse * k.denomNormal;
      impulse += std::max((kBumpStopRate * overlap / h - u1) / k.denomNormal, 0.0f);
    }
    const btVector3 j = k.normal * impulse;
    v += j * invMass;
    w += invInertia * k.rel.cross(j);
    k.load = impulse;
    k.capForward = c.forwardFriction * k.grip * impulse *
                   gripFactor(s.residualForward, kForwardPeak, kForwardSlide, kForwardSlideGrip);
    k.capSideways =
        c.sidewaysFriction * k.grip * impulse *
        gripFactor(s.residualSideways, kSidewaysPeak, kSidewaysSlide, kSidewaysSlideGrip);
    // Sideways the tyre is compliant: its grip grows with the slip angle up to the peak, so
    // wheels steered alike (no Ackermann) settle on small slips instead of fighting at the
    // limit. A quarter of it holds at any slip, so a parked body does not creep on a slope.
    const btVector3 vp = v + w.cross(k.rel) - k.groundVelocity;
    const float slip = vp.dot(k.side) / std::max(std::fabs(vp.dot(k.fwd)), kMinSpeed);
    k.capSideways *= mathf::clamp(std::fabs(slip) / kSidewaysPeak, kHoldingShare, 1.0f);
    k.capForward = std::max(k.capForward, 0.0f);
    k.capSideways = std::max(k.capSideways, 0.0f);
  }

  // Motor and brake act on the hub as one constraint, starting with the brake taking as much of
  // the motor as it can: the tyre never sees drive a stronger brake holds back, so a braked
  // wheel stays locked. Axle friction after.
  float loads = 0;
  for (size_t i = 0; i < count; ++i) {
    const WheelState& s = *b.wheels[i];
    Contact& k = contacts_[i];
    const float motor = s.comp->motorTorque * h, brake = std::max(s.comp->brakeTorque, 0.0f) * h;
    k.hubLow = motor - brake;
    k.hubHigh = motor + brake;
    k.hubImpulse = mathf::clamp(0.0f, k.hubLow, k.hubHigh);
    k.omega = s.omega + k.hubImpulse / k.inertia;
    k.omega /= 1 + std::max(s.comp->dampingRate, 0.0f) * h / k.inertia;
    if (!std::isfinite(k.omega)) k.omega = 0;
    k.grounded = k.grounded && dynamic;
    loads += k.load;
  }

  // Tyre and hub as velocity constraints, solved together over the body's wheels, until an
  // iteration changes no impulse by more than a small share of the wheels' load.
  const float settled = kSettled * std::max(loads, kMinLoad);
  for (int it = 0; it < kIterations; ++it) {
    ++iterations_;
    float largest = 0;
    for (Contact& k : contacts_) {
      if (k.grounded) {
        const float along = v.dot(k.fwd) + w.dot(k.leverForward) - k.groundForward;
        const float slip = k.omega * k.r - along;
        const float nf =
            mathf::clamp(k.forwardImpulse + slip / k.forwardMass, -k.capForward, k.capForward);
        const float df = nf - k.forwardImpulse;
        k.forwardImpulse = nf;
        v += k.fwdOverMass * df;
        w += k.spinForward * df;
        k.omega -= df * k.rOverInertia;

        // Sideways grip within what the forward force leaves of the friction circle.
        const float across = v.dot(k.side) + w.dot(k.leverSide) - k.groundSide;
        float cap = k.capSideways;
        if (k.capForward > 0) {
          const float used = k.forwardImpulse / k.capForward;
          cap *= std::sqrt(std::max(0.0f, 1 - used * used));
        }
        const float ns = mathf::clamp(k.sideImpulse - across / k.denomSide, -cap, cap);
        const float ds = ns - k.sideImpulse;
        k.sideImpulse = ns;
        v += k.sideOverMass * ds;
        w += k.spinSide * ds;
        largest = std::max({largest, std::fabs(df), std::fabs(ds)});
      }
      if (k.hubHigh > k.hubLow) {  // braked: the hub may still take up the tyre's answer
        const float nh = mathf::clamp(k.hubImpulse - k.omega * k.inertia, k.hubLow, k.hubHigh);
        k.omega += (nh - k.hubImpulse) / k.inertia;
        largest = std::max(largest, std::fabs(nh - k.hubImpulse) / k.r);
        k.hubImpulse = nh;
      }
    }
    if (largest <= settled) break;
  }

  for (size_t i = 0; i < count; ++i) {
    WheelState& s = *b.wheels[i];
    const Wheel& c = *s.comp;
    const Contact& k = contacts_[i];
    s.omega = k.omega;
    if (!s.grounded) {
      s.residualForward = s.residualSideways = 0;
      s.force = s.forwardSlip = s.sidewaysSlip = 0;
      s.point = s.normal = s.forwardDir = s.sidewaysDir = Vec3{};
      s.ground.reset();
    } else {
      const btVector3 vp = v + w.cross(k.rel) - k.groundVelocity;
      const float along = vp.dot(k.fwd);
      if (!dynamic) s.omega = along / k.r;  // a kinematic body's wheels just roll
      const float speed = std::max(std::fabs(along), kMinSpeed);
      s.residualForward = (s.omega * k.r - along) / speed;
      s.residualSideways = vp.dot(k.side) / speed;
      const float peak = k.load * k.grip;
      s.forwardSlip =
          slipReading(s.residualForward, k.forwardImpulse, peak * c.forwardFriction, kForwardPeak);
      s.sidewaysSlip =
          slipReading(s.residualSideways, -k.sideImpulse, peak * c.sidewaysFriction, kSidewaysPeak);
      s.force = k.load / h;
      if (k.groundBody && k.groundBody->getInvMass() > 0) {
        const btVector3 total =
            k.normal * k.load + k.fwd * k.forwardImpulse + k.side * k.sideImpulse;
        const btVector3 at = com + k.rel;
        k.groundBody->applyImpulse(-total, at - k.groundBody->getCenterOfMassPosition());
        k.groundBody->activate();
      }
    }
    s.angle = std::fmod(s.angle + s.omega * h, kTwoPi);
    if (s.angle < 0) s.angle += kTwoPi;
  }
  if (dynamic) {
    rb.setLinearVelocity(v - gravityStep);
    rb.setAngularVelocity(w);
  }
}

}  // namespace physics_detail
