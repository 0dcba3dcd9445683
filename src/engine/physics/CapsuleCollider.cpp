/*
 * Describes capsule colliders: the shared fields, radius and height in metres, and a direction
 * ranging from 0 to 2.
 */
#include "engine/physics/ColliderFields.h"

void CapsuleCollider::describe(TypeInfo<CapsuleCollider>& t) {
  describeColliderFields(t);
  t.field("radius", &CapsuleCollider::radius).unit("m");
  t.field("height", &CapsuleCollider::height).unit("m");
  t.field("direction", &CapsuleCollider::direction).range(0, 2);
}

REGISTER_COMPONENT(CapsuleCollider)
