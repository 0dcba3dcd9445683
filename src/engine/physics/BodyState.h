#pragma once
// The physics world's record of one rigid body.
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/ObjectRef.h"
#include "platform/physics.h"

namespace physics_detail {
struct ColliderState;
struct WheelState;

struct BodyState {
  RigidBody* comp = nullptr;
  ObjectRef ref;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> shape;
  std::vector<ColliderState*> children;  // compound order
  std::vector<WheelState*> wheels;       // creation order
  int joints = 0;
  bool inWorld = false;
  bool needsRebuild = true;
  bool justBuilt = false;  // first step after a (re)build: a kinematic body starts at rest
  bool wasActive = true;
  bool sleepRequested = false;
  // What was applied to Bullet, to notice edits of the component's fields.
  bool kinematic = false;
  float mass = 0, drag = -1, angularDrag = -1;
  bool gravity = true;
  bool autoCom = true;
  Vec3 com;  // centre of mass in use, node-local axes
  Vec3 velocity, angularVelocity;
  uint32_t seenVersion = 0;  // node transform version after our own write
  // Kinematic moves.
  Vec3 kinPos;
  Quat kinRot;
  bool kinMoved = false;
  bool writeBackMove = false;
  Vec3 movePos;
  Quat moveRot;

  bool alwaysAwake() const { return kinematic || !wheels.empty() || joints > 0; }
};

}  // namespace physics_detail
