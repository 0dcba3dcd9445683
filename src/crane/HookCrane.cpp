/*
 * Passes the crane's current limitHook to the joint beside this component on each UpDownHook call,
 * then sets the hook's constant force.
 */
#include "crane/HookCrane.h"

#include "crane/CraneController.h"
#include "platform/physics.h"

void HookCrane::UpDownHook() {
  // Looked up afresh on each call, because the joint is absent while the hook is stowed.
  SixAxisJoint* rope = getComponent<SixAxisJoint>();
  if (!rope) return;
  JointLimit limit;
  limit.limit = craneControllerScript->limitHook;
  limit.bounciness = 0;
  limit.contactDistance = 0;
  rope->setLinearLimit(limit);
  Imp();
}

void HookCrane::Imp() {
  if (ConstantForce* f = getComponent<ConstantForce>()) f->force = {0, 0.01f, 0};
}

void HookCrane::describe(TypeInfo<HookCrane>& t) {
  t.field("craneControllerScript", &HookCrane::craneControllerScript);
  t.method("UpDownHook", &HookCrane::UpDownHook);
  t.method("Imp", &HookCrane::Imp);
}

REGISTER_COMPONENT(HookCrane)
