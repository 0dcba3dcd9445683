#pragma once
// Bullet shapes for colliders.
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include <memory>

#include "engine/physics/ColliderState.h"
#include "platform/physics.h"

namespace physics_detail {

// Everything a collider's simulation depends on: shape sizes, centre, trigger flag, friction.
ShapeParams shapeParams(const Collider& c);

// The shape in the collider's frame, sizes times the absolute node scale; `volume` in m³.
std::unique_ptr<btCollisionShape> buildShape(const Collider& c, Vec3 scale, float& volume);

}  // namespace physics_detail
