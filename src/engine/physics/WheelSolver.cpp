#include "engine/physics/WheelSolver.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cmath>

#include "core/Mathf.h"
#include "engine/physics/BodyState.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/ColliderState.h"
#include "engine/physics/RayCallback.h"
#include "engine/physics/WheelState.h"

namespace physics_detail {
namespace {
constexpr int kIterations = 8;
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

  contacts_.resize(b.wheels.size());
  for (size_t i = 0; i < b.wheels.size(); ++i) {
    WheelState& s = *b.wheels[i];
    const Wheel& c = *s.comp;
    Contact& k = contacts_[i];
    const Node& n = c.node();
    float scale = std::fabs(n.lossyScale().y);
    k.r = std::max(c.radius * scale, 0.01f);
    k.inertia = std::max(0.5f * c.mass * k.r * k.r, 1e-3f);
    k.load = 0;
    k.capForward = k.capSideways = 0;
    k.forwardImpulse = k.sideImpulse = 0;
    k.groundBody = nullptr;
    const float travel = std::max(c.suspensionDistance * scale, 0.0f);
    const Quat rot = n.rotation();
    const Vec3 mount = n.transformPoint(c.center);
    const Vec3 up = rot * Vec3::up();
    const Quat steered = rot * Quat::angleAxis(c.steerAngle, Vec3::up());

    const btVector3 from = toBt(mount), to = toBt(mount - up * (travel + k.r));
    RayCallback ray(from, to, &rb, false);
    world.rayTest(from, to, ray);
    s.stepped = true;
    if (!ray.hasHit()) {
      s.grounded = false;
      s.extension = travel;
      continue;
    }
    const float dist = ray.m_closestHitFraction * (travel + k.r);
    s.grounded = true;
    s.extension = mathf::clamp(dist - k.r, 0.0f, travel);
    const btVector3 point = ray.m_hitPointWorld;
    const btVector3 normal = ray.m_hitNormalWorld.normalized();
    const ColliderState* ground = colliderOf(
        static_cast<const ObjectRef*>(ray.m_collisionObject->getUserPointer()), ray.childIndex);
    s.ground = Ref<Collider>(ground ? ground->comp : nullptr);
    k.grip = std::max(ground ? ground->comp->friction : kDefaultFriction, 0.0f) / kDefaultFriction;
    k.groundVelocity.setZero();
    if (auto* gb = const_cast<btRigidBody*>(btRigidBody::upcast(ray.m_collisionObject))) {
      k.groundBody = gb;
      k.groundVelocity = gb->getVelocityInLocalPoint(point - gb->getCenterOfMassPosition());
    }
    k.rel = point - com;
    k.normal = normal;
    btVector3 f = toBt(steered * Vec3::forward());
    f -= normal * normal.dot(f);
    if (f.length2() < 1e-8f) f = normal.cross(toBt(rot * Vec3::right()));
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
    // Spin change per unit impulse along each tyre direction, for the iterations below.
    k.spinForward = invInertia * k.rel.cross(k.fwd);
    k.spinSide = invInertia * k.rel.cross(k.side);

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
  for (size_t i = 0; i < b.wheels.size(); ++i) {
    WheelState& s = *b.wheels[i];
    Contact& k = contacts_[i];
    const float motor = s.comp->motorTorque * h, brake = std::max(s.comp->brakeTorque, 0.0f) * h;
    k.hubLow = motor - brake;
    k.hubHigh = motor + brake;
    k.hubImpulse = mathf::clamp(0.0f, k.hubLow, k.hubHigh);
    s.omega += k.hubImpulse / k.inertia;
    s.omega /= 1 + std::max(s.comp->dampingRate, 0.0f) * h / k.inertia;
    if (!std::isfinite(s.omega)) s.omega = 0;
  }

  // Tyre and hub as velocity constraints, solved together over the body's wheels.
  for (int it = 0; it < kIterations; ++it) {
    for (size_t i = 0; i < b.wheels.size(); ++i) {
      WheelState& s = *b.wheels[i];
      Contact& k = contacts_[i];
      if (s.grounded && dynamic) {
        btVector3 vp = v + w.cross(k.rel) - k.groundVelocity;
        const float slip = s.omega * k.r - vp.dot(k.fwd);
        const float kf = k.denomForward + k.r * k.r / k.inertia;
        const float nf = mathf::clamp(k.forwardImpulse + slip / kf, -k.capForward, k.capForward);
        const float df = nf - k.forwardImpulse;
        k.forwardImpulse = nf;
        v += k.fwd * (df * invMass);
        w += k.spinForward * df;
        s.omega -= df * k.r / k.inertia;

        // Sideways grip within what the forward force leaves of the friction circle.
        vp = v + w.cross(k.rel) - k.groundVelocity;
        float cap = k.capSideways;
        if (k.capForward > 0) {
          const float used = k.forwardImpulse / k.capForward;
          cap *= std::sqrt(std::max(0.0f, 1 - used * used));
        }
        const float ns = mathf::clamp(k.sideImpulse - vp.dot(k.side) / k.denomSide, -cap, cap);
        const float ds = ns - k.sideImpulse;
        k.sideImpulse = ns;
        v += k.side * (ds * invMass);
        w += k.spinSide * ds;
      }
      if (k.hubHigh > k.hubLow) {  // braked: the hub may still take up the tyre's answer
        const float nh = mathf::clamp(k.hubImpulse - s.omega * k.inertia, k.hubLow, k.hubHigh);
        s.omega += (nh - k.hubImpulse) / k.inertia;
        k.hubImpulse = nh;
      }
    }
  }

  for (size_t i = 0; i < b.wheels.size(); ++i) {
    WheelState& s = *b.wheels[i];
    const Wheel& c = *s.comp;
    const Contact& k = contacts_[i];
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
