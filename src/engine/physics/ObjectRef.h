#pragma once
// What a Bullet collision object's user pointer points at: a body's compound, or an object
// holding one collider (a static solid or a trigger; `body` is the body a trigger moves with).
namespace physics_detail {
struct BodyState;
struct ColliderState;

struct ObjectRef {
  BodyState* body = nullptr;
  ColliderState* single = nullptr;
};
}  // namespace physics_detail
