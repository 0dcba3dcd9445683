/*
 * Describes box colliders: the shared collider fields, then size in metres.
 */
#include "engine/physics/ColliderFields.h"

void BoxCollider::describe(TypeInfo<BoxCollider>& t) {
  describeColliderFields(t);
  t.field("size", &BoxCollider::size).unit("m");
}

REGISTER_COMPONENT(BoxCollider)
