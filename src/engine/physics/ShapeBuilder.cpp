/*
 * Turns a collider and its node's scale into a Bullet shape with its volume, and flattens a
 * collider's settings into an array of floats. Both functions switch on the collider's kind and
 * then downcast, so each cast relies on shape() naming the real type. Sizes are made positive,
 * scaled and floored before Bullet sees them. The centre is not applied to the shape: it appears
 * only among the parameters.
 */
#include "engine/physics/ShapeBuilder.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>

#include <algorithm>
#include <cmath>

#include "core/Mathf.h"
#include "engine/physics/BulletMath.h"

namespace physics_detail {
namespace {
// Floor for sizes, so a zero field or a zero scale still gives a shape with some thickness.
constexpr float kMinSize = 1e-3f;
constexpr float kDefaultMargin = 0.04f;

// Bullet keeps a margin inside boxes and cylinders; thin ones need a smaller one.
void fitMargin(btConvexInternalShape& s, float smallestHalf) {
  // A half of 0.01 gets a margin of 0.005; from 0.08 up the default 0.04 stands.
  s.setMargin(std::min(kDefaultMargin, 0.5f * smallestHalf));
}

Vec3 absScale(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }
}  // namespace

// Slots 0 to 4 mean the same for every kind, 5 to 7 depend on it. The kind itself is not stored,
// so two results compare meaningfully only within one kind. Values are raw fields: the node's
// scale is not among them.
ShapeParams shapeParams(const Collider& c) {
  ShapeParams p;
  auto& v = p.values;
  v[0] = c.center.x;
  v[1] = c.center.y;
  v[2] = c.center.z;
  v[3] = c.isTrigger ? 1.0f : 0.0f;
  v[4] = c.friction;
  switch (c.shape()) {
    case ColliderShape::Box: {
      auto& b = static_cast<const BoxCollider&>(c);
      v[5] = b.size.x;
      v[6] = b.size.y;
      v[7] = b.size.z;
      break;
    }
    case ColliderShape::Sphere:
      v[5] = static_cast<const SphereCollider&>(c).radius;
      break;
    case ColliderShape::Capsule: {
      auto& k = static_cast<const CapsuleCollider&>(c);
      v[5] = k.radius;
      v[6] = k.height;
      v[7] = static_cast<float>(k.direction);
      break;
    }
    case ColliderShape::Cylinder: {
      auto& k = static_cast<const CylinderCollider&>(c);
      v[5] = k.radius;
      v[6] = k.height;
      break;
    }
    case ColliderShape::Plane:
      break;
  }
  return p;
}

// The caller owns the result, and `volume` is written on every path.
std::unique_ptr<btCollisionShape> buildShape(const Collider& c, Vec3 scale, float& volume) {
  Vec3 s = absScale(scale);
  switch (c.shape()) {
    case ColliderShape::Box: {
      Vec3 size = static_cast<const BoxCollider&>(c).size;
      // The floor applies to the full size, before halving: size 2 at scale 0.5 gives a half of
      // 0.5, size 0 gives 0.0005.
      Vec3 half{std::max(std::fabs(size.x) * s.x, kMinSize) * 0.5f,
                std::max(std::fabs(size.y) * s.y, kMinSize) * 0.5f,
                std::max(std::fabs(size.z) * s.z, kMinSize) * 0.5f};
      volume = 8 * half.x * half.y * half.z;
      auto box = std::make_unique<btBoxShape>(toBt(half));
      fitMargin(*box, std::min({half.x, half.y, half.z}));
      return box;
    }
    case ColliderShape::Sphere: {
      // A sphere cannot stretch, so the largest scale wins: radius 0.5 under scale (1, 2, 1)
      // becomes 1.
      float r = std::max(
          std::fabs(static_cast<const SphereCollider&>(c).radius) * std::max({s.x, s.y, s.z}),
          kMinSize);
      volume = 4.0f / 3.0f * mathf::kPi * r * r * r;
      return std::make_unique<btSphereShape>(r);
    }
    case ColliderShape::Capsule: {
      auto& k = static_cast<const CapsuleCollider&>(c);
      int axis = mathf::clamp(k.direction, 0, 2);
      float along = axis == 0 ? s.x : (axis == 1 ? s.y : s.z);
      float across =
          axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
      float r = std::max(std::fabs(k.radius) * across, kMinSize);
      // The height includes both caps, while Bullet wants only the part between them. Height 2
      // with radius 0.5 leaves 1; a height below twice the radius leaves 0, which is a sphere.
      float body = std::max(std::fabs(k.height) * along - 2 * r, 0.0f);
      volume = mathf::kPi * r * r * body + 4.0f / 3.0f * mathf::kPi * r * r * r;
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, body);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, body);
      return std::make_unique<btCapsuleShape>(r, body);
    }
    case ColliderShape::Cylinder: {
      auto& k = static_cast<const CylinderCollider&>(c);
      float rx = std::max(std::fabs(k.radius) * s.x, kMinSize);
      float rz = std::max(std::fabs(k.radius) * s.z, kMinSize);
      float hy = std::max(std::fabs(k.height) * s.y, kMinSize) * 0.5f;
      // The cross-section is an ellipse when the X and Z scales differ, hence rx * rz.
      volume = mathf::kPi * rx * rz * 2 * hy;
      auto cyl = std::make_unique<btCylinderShape>(btVector3(rx, hy, rz));
      fitMargin(*cyl, std::min({rx, hy, rz}));
      return cyl;
    }
    case ColliderShape::Plane:
      // An endless plane has no volume to report; the scale plays no part in it.
      volume = 0;
      return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
  }
  volume = 0;
  return nullptr;
}

}  // namespace physics_detail
