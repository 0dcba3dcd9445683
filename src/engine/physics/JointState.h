#pragma once
// The physics world's record of one joint (six-axis or fixed).
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <array>
#include <memory>

#include "platform/physics.h"

namespace physics_detail {
struct BodyState;

struct JointState {
  Joint* comp = nullptr;
  SixAxisJoint* sixAxis = nullptr;  // null for a fixed joint
  BodyState* own = nullptr;         // body on the joint's node, when live
  BodyState* connected = nullptr;   // live connected body, or null = the world
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  bool needsBuild = true;
  bool reanchor = true;  // set the connected anchor from where the bodies stand
  // What the constraint was made from.
  Ref<RigidBody> appliedConnected;
  bool connectedApplied = false;
  Vec3 appliedAnchor, appliedConnectedAnchor;
  bool appliedAuto = true;
  Quat relativeRotation;  // own body's rotation in the connected frame when joined
  std::array<float, 6> lower{}, upper{};
  float bounce = 0;
};

}  // namespace physics_detail
