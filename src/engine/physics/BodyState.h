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
  // The compound of the colliders, or null when the body uses its one collider's shape as it
  // is (centred on the centre of mass, unturned): Bullet's compound pairs cost far more.
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderState*> children;  // compound order; null once a collider left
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
  bool writeBackMove = false;
  Vec3 movePos;
  Quat moveRot;
  // The node's pose before and after the last step, for drawing between steps; `drawnVersion`
  // is its transform version after that step (another write since: drawn where it stands).
  Vec3 drawPrevPos, drawCurPos;
  Quat drawPrevRot, drawCurRot;
  uint32_t drawnVersion = 0;
  bool stepped = false;

  // Wheels and joints answer settings changes only while awake.
  // The collider a contact or ray hit reports by compound child index.
  ColliderState* childAt(int index) const {
    if (!compound) return children.empty() ? nullptr : children.front();
    return index >= 0 && index < static_cast<int>(children.size()) ? children[index] : nullptr;
  }

  bool alwaysAwake() const { return !wheels.empty() || joints > 0; }
};

// The collider behind one side of a contact or a ray hit.
inline ColliderState* colliderOf(const ObjectRef* r, int childIndex) {
  if (!r) return nullptr;
  if (r->single) return r->single;
  return r->body ? r->body->childAt(childIndex) : nullptr;
}

}  // namespace physics_detail
