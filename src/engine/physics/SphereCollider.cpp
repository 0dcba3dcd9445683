/*
 * Registers the sphere collider: shared collider fields first, then its radius.
 */
#include "engine/physics/ColliderFields.h"

void SphereCollider::describe(TypeInfo<SphereCollider>& t) {
  describeColliderFields(t);
  t.field("radius", &SphereCollider::radius).unit("m");
}

REGISTER_COMPONENT(SphereCollider)
