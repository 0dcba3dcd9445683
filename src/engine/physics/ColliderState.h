#pragma once
// The physics world's record of one collider.
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include <array>
#include <cstdint>
#include <memory>

#include "engine/physics/ObjectRef.h"
#include "platform/physics.h"

namespace physics_detail {

// The values a shape is built from, to notice edits.
struct ShapeParams {
  std::array<float, 8> values{};
  bool operator==(const ShapeParams&) const = default;
};

struct ColliderState {
  enum class Role { None, Child, Single };

  Collider* comp = nullptr;
  uint32_t serial = 0;  // creation order: pair keys and event order
  Role role = Role::None;
  BodyState* owner = nullptr;  // Child: the body; Single: the body a trigger moves with
  ObjectRef ref;
  std::unique_ptr<btCollisionShape> shape;
  float volume = 0;                           // m³, of the built shape
  std::unique_ptr<btCollisionObject> object;  // Single
  int childIndex = -1;                        // Child: index in the owner's compound
  ShapeParams applied;
  bool shapeDirty = true;
  bool needsBuild = false;  // Single: object to (re)create
  bool warnedPlane = false;
  Vec3 lastPos;  // Single: pose last given to the object
  Quat lastRot;
  bool moved = true;  // Single: the object was built or moved for this step
  bool justBuilt = false;
};

}  // namespace physics_detail
