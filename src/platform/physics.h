#pragma once
// Implemented in engine/physics/, on Bullet.
// Rigid bodies, colliders, suspension wheels, joints, constant forces and ray casts.
// Units: metres, kilograms, seconds, newtons; angles in degrees unless a field says otherwise.
//
// Fields are plain members: write them at any time; the physics world applies what changed at
// the start of the next physics step (0.02 s). What the world computes (a body's velocity, a
// wheel's rpm and contact) is written back after every step.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "core/Quat.h"
#include "core/Vec3.h"
#include "platform/Ref.h"
#include "platform/scene.h"

template <class T>
class TypeInfo;
class RigidBody;

namespace physics_detail {
struct BodyState;
struct ColliderState;
struct WheelState;
struct JointState;
}  // namespace physics_detail

enum class ForceMode {
  Force,           // N, over the next step
  Acceleration,    // m/s², over the next step, whatever the mass
  Impulse,         // N·s, at once
  VelocityChange,  // m/s, at once, whatever the mass
};

// A simulated body on its node; its colliders are those on its node and on descendants that have
// no body of their own. Dynamic: the world moves it and writes the pose back to the node (world
// pose); code that sets the node's position or rotation puts the body there. Kinematic: it
// follows its node every step (moves inherited from parents and direct writes alike) or a
// movePosition / moveRotation target, and pushes what it meets; a body that has just become
// kinematic (or just appeared) starts where its node is without pushing anything.
class RigidBody : public Component {
 public:
  float mass = 1;             // kg
  float drag = 0;             // 1/s: every step the velocity is divided by (1 + drag × step)
  float angularDrag = 0.05f;  // 1/s: the same for the spin
  bool useGravity = true;
  bool isKinematic = false;
  // m, in the node's local axes (not scaled). Automatic (the volume-weighted centre of the
  // colliders) until written (scene data of (0, 0, 0) leaves it automatic);
  // resetCenterOfMass() makes it automatic again.
  Vec3 centerOfMass;
  Vec3 velocity;         // m/s, world, of the centre of mass; written back after every step
  Vec3 angularVelocity;  // rad/s, world

  void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
  // Kinematic: moves there during the next step, pushing what is in the way. Dynamic: puts the
  // body there at the next step (velocity kept).
  void movePosition(Vec3 worldPosition);
  void moveRotation(Quat worldRotation);
  void sleep();
  void wakeUp();
  bool isSleeping() const;
  void resetCenterOfMass();
  Vec3 worldCenterOfMass() const;
  Vec3 getPointVelocity(Vec3 worldPoint) const;

  static void describe(TypeInfo<RigidBody>& t);

 protected:
  void onAttached() override;
  void onDetached() override;
  void onStateChanged() override;

 private:
  friend class PhysicsWorld;
  physics_detail::BodyState* state_ = nullptr;
  Vec3 pendingForce_, pendingTorque_, pendingImpulse_, pendingAngularImpulse_;
  Vec3 pendingVelocityChange_, pendingAngularVelocityChange_;
  bool hasPending_ = false;
  bool hasMovePosition_ = false, hasMoveRotation_ = false;
  Vec3 movePosition_;
  Quat moveRotation_;
};

enum class ColliderShape { Box, Sphere, Capsule, Cylinder, Plane };

// A collision shape on its node. Solid colliders under a body form its compound shape; solid
// colliders with no body are static. A trigger senses overlaps instead of colliding: after every
// step, the behaviours on both nodes (and on the node of the body a collider belongs to) hear
// onTriggerEnter / Stay / Exit with the other collider.
//
// A trigger pair needs a body on at least one side (a kinematic one will do). A collider that is
// disabled, destroyed, or whose node goes inactive or is destroyed leaves its pairs silently: no
// exit event is sent on either side; if it comes back while still overlapping, it enters again.
class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center;            // m, in the node's local frame
  float friction = 0.6f;  // contact friction; wheels grip in proportion (friction / 0.6)

  ColliderShape shape() const { return shape_; }
  const std::string& tag() const { return node().tag(); }
  bool compareTag(std::string_view t) const { return node().compareTag(t); }
  // The body whose compound holds this collider (or that a trigger moves with), or null.
  RigidBody* attachedRigidbody() const;

 protected:
  explicit Collider(ColliderShape shape) : shape_(shape) {}
  void onAttached() override;
  void onDetached() override;
  void onStateChanged() override;

 private:
  friend class PhysicsWorld;
  ColliderShape shape_;
  physics_detail::ColliderState* state_ = nullptr;
};

// Sizes are in the node's local units: the node's scale at the time the shape is built applies.
class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(ColliderShape::Box) {}
  Vec3 size{1, 1, 1};  // m, full extents
  static void describe(TypeInfo<BoxCollider>& t);
};

class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(ColliderShape::Sphere) {}
  float radius = 0.5f;  // m
  static void describe(TypeInfo<SphereCollider>& t);
};

class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() : Collider(ColliderShape::Capsule) {}
  float radius = 0.5f;  // m
  float height = 2;     // m, end to end, caps included
  int direction = 1;    // axis of the height: 0 = x, 1 = y, 2 = z
  static void describe(TypeInfo<CapsuleCollider>& t);
};

class CylinderCollider : public Collider {
 public:
  CylinderCollider() : Collider(ColliderShape::Cylinder) {}
  float radius = 0.5f;  // m
  float height = 2;     // m, along the node's y axis
  static void describe(TypeInfo<CylinderCollider>& t);
};

// Static ground: an infinite plane through `center` facing the node's up axis. Never part of a
// body (one under a body is ignored, with an error in the log).
class PlaneCollider : public Collider {
 public:
  PlaneCollider() : Collider(ColliderShape::Plane) {}
  static void describe(TypeInfo<PlaneCollider>& t);
};

// What a wheel touches. Without contact every field is zero (the normal too).
struct WheelHit {
  Vec3 point, normal;
  Vec3 forwardDir, sidewaysDir;  // rolling and sideways directions in the ground plane
  float force = 0;               // N, suspension force
  // Forward: while the tyre grips, the share of its grip in use times 0.4 (the curve's peak);
  // once it slides, the slip ratio (wheel surface speed − ground speed) / max(|ground speed|,
  // 1 m/s) if that is larger. Positive while driving, negative while braking.
  float forwardSlip = 0;
  // Sideways: the same with peak 0.2 and the sideways speed over max(|ground speed|, 1 m/s);
  // positive when sliding toward the wheel's right.
  float sidewaysSlip = 0;
  Collider* collider = nullptr;
};

// A suspension wheel with its own spin. The suspension is a ray from the mount centre down the
// node's −y axis, suspensionDistance + radius long (both scaled by the node's y scale); the spring
// pushes toward targetPosition and only pushes. The wheel spins by its own inertia: motor torque
// against brake torque, axle damping and the tyre's grip. The tyre grips up to friction × load
// (friction × grip of the ground); pushed past that it slides, its grip falling toward half of
// it (forward) or three quarters (sideways) as the slip grows, so too much torque spins it up.
// The node's +z is the rolling direction, turned by steerAngle about the node's +y. Contact,
// slip and rpm are those of the last step (solved just before the world stepped).
class Wheel : public Component {
 public:
  float radius = 0.5f;              // m
  float suspensionDistance = 0.3f;  // m, travel below the mount centre
  Vec3 center;                      // mount centre, in the node's local frame
  float spring = 35000;             // N/m
  float damper = 4500;              // N·s/m
  float targetPosition = 0.5f;      // spring rest: 0 = fully extended, 1 = fully compressed
  float forwardFriction = 1;        // peak grip along the rolling direction (times the load)
  float sidewaysFriction = 1;       // peak grip sideways
  float mass = 20;                  // kg; spin inertia = mass × radius² / 2
  float dampingRate = 0.25f;        // N·m·s, axle friction against the spin
  float motorTorque = 0;            // N·m, positive drives forward
  float brakeTorque = 0;            // N·m, against the spin (any size, even the largest float)
  float steerAngle = 0;             // degrees about the node's up axis; positive turns right

  float rpm() const;  // positive rolling forward
  bool isGrounded() const;
  bool getGroundHit(WheelHit& out) const;
  // Centre and rotation of the wheel, suspension, steer and spin included.
  void getWorldPose(Vec3& position, Quat& rotation) const;
  RigidBody* attachedRigidbody() const;

  static void describe(TypeInfo<Wheel>& t);

 protected:
  void onAttached() override;
  void onDetached() override;
  void onStateChanged() override;

 private:
  friend class PhysicsWorld;
  physics_detail::WheelState* state_ = nullptr;
};

// Joins the body on its node to connectedBody (or to the world when none). Added and removed
// while running; collisions between the two bodies are off while joined.
class Joint : public Component {
 public:
  Ref<RigidBody> connectedBody;

 protected:
  Joint() = default;
  void onAttached() override;
  void onDetached() override;
  void onStateChanged() override;

 private:
  friend class PhysicsWorld;
  physics_detail::JointState* state_ = nullptr;
};

enum class JointMotion { Locked, Limited, Free };

struct JointLimit {
  float limit = 0;            // m; negative counts as 0
  float bounciness = 0;       // 0..1
  float contactDistance = 0;  // m; kept for scene data, the limit is always active
};

// Six-axis joint: each linear and angular axis (of the body's own frame) locked, limited or free.
// Limited linear axes stay within ±limit of the connected anchor (one limit for all of them);
// a limit of 0 holds them like locked. The angular reference is the relative rotation of the two
// bodies when they were joined. With autoConfigureConnectedAnchor, the connected anchor is set
// from where the bodies stand whenever the joint is made, the connected body changes or the
// anchor changes; joining never makes a body jump.
class SixAxisJoint : public Joint {
 public:
  Vec3 anchor;  // on the own body, in its node's local frame
  bool autoConfigureConnectedAnchor = true;
  Vec3 connectedAnchor;  // in the connected body's local frame (world when none)
  JointMotion xMotion = JointMotion::Free;
  JointMotion yMotion = JointMotion::Free;
  JointMotion zMotion = JointMotion::Free;
  JointMotion angularXMotion = JointMotion::Free;
  JointMotion angularYMotion = JointMotion::Free;
  JointMotion angularZMotion = JointMotion::Free;
  float linearLimitDistance = 0;  // m (scene field "linearLimit")
  float linearLimitBounciness = 0;
  float linearLimitContactDistance = 0;
  float lowAngularXLimit = 0, highAngularXLimit = 0;  // degrees, for a limited angular x
  float angularYLimit = 0, angularZLimit = 0;         // degrees, ± for limited y / z (y ≤ 90)

  JointLimit linearLimit() const {
    return {linearLimitDistance, linearLimitBounciness, linearLimitContactDistance};
  }
  // Cheap: takes effect at the next step.
  void setLinearLimit(const JointLimit& l) {
    linearLimitDistance = l.limit;
    linearLimitBounciness = l.bounciness;
    linearLimitContactDistance = l.contactDistance;
  }

  static void describe(TypeInfo<SixAxisJoint>& t);
};

// Welds the body to connectedBody (or the world) in their relative pose when joined.
class FixedJoint : public Joint {
 public:
  static void describe(TypeInfo<FixedJoint>& t);
};

// Pushes the body on its node every physics step while present and enabled.
class ConstantForce : public Component {
 public:
  Vec3 force;   // N, world
  Vec3 torque;  // N·m, world
  static void describe(TypeInfo<ConstantForce>& t);

 protected:
  void onAttached() override;
  void onDetached() override;
};

struct RaycastHit {
  Vec3 point, normal;
  float distance = 0;
  Collider* collider = nullptr;
  RigidBody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
};

// Queries on the current scene's physics world, as of the last step (colliders added since are
// included). A ray starting inside a shape does not hit that shape.
class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  static bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& out,
                      bool hitTriggers = false);
  static bool raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity);
  static Vec3 gravity() { return {0, -9.81f, 0}; }
};
