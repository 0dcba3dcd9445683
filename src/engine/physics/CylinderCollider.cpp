/*
 * Registers a cylinder's radius and height after the fields shared with other colliders.
 */
#include "engine/physics/ColliderFields.h"

void CylinderCollider::describe(TypeInfo<CylinderCollider>& t) {
  describeColliderFields(t);
  t.field("radius", &CylinderCollider::radius).unit("m");
  t.field("height", &CylinderCollider::height).unit("m");
}

REGISTER_COMPONENT(CylinderCollider)
