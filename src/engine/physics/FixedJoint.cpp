/*
 * Registers `connectedBody`, which is optional: buildJoint takes null as the world.
 */
#include "platform/physics.h"
#include "platform/registry.h"

void FixedJoint::describe(TypeInfo<FixedJoint>& t) {
  t.field("connectedBody", &FixedJoint::connectedBody).optional();
}

REGISTER_COMPONENT(FixedJoint)
