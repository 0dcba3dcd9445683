/*
 * Registers PlaneCollider as a component, its fields described by the shared helper.
 */
#include "engine/physics/ColliderFields.h"

void PlaneCollider::describe(TypeInfo<PlaneCollider>& t) { describeColliderFields(t); }

REGISTER_COMPONENT(PlaneCollider)
