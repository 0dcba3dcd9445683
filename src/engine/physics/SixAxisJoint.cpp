/*
 * Describes the six-axis joint's fields to the type registry, with units, ranges and motion names,
 * and registers the component. Nothing here builds or solves the joint.
 */
#include "platform/physics.h"
#include "platform/registry.h"

void SixAxisJoint::describe(TypeInfo<SixAxisJoint>& t) {
  // One list serves all six motion fields, so a change to its names or their order reaches linear
  // and angular axes alike.
  const std::vector<std::string> motions{"Locked", "Limited", "Free"};
  t.field("connectedBody", &SixAxisJoint::connectedBody).optional();
  t.field("anchor", &SixAxisJoint::anchor).unit("m");
  t.field("autoConfigureConnectedAnchor", &SixAxisJoint::autoConfigureConnectedAnchor);
  t.field("connectedAnchor", &SixAxisJoint::connectedAnchor).unit("m");
  t.field("xMotion", &SixAxisJoint::xMotion).enumNames(motions);
  t.field("yMotion", &SixAxisJoint::yMotion).enumNames(motions);
  t.field("zMotion", &SixAxisJoint::zMotion).enumNames(motions);
  t.field("angularXMotion", &SixAxisJoint::angularXMotion).enumNames(motions);
  t.field("angularYMotion", &SixAxisJoint::angularYMotion).enumNames(motions);
  t.field("angularZMotion", &SixAxisJoint::angularZMotion).enumNames(motions);
  // The registered name differs from the member here, so renaming the member need not change the
  // name the registry knows.
  t.field("linearLimit", &SixAxisJoint::linearLimitDistance).unit("m");
  t.field("linearLimitBounciness", &SixAxisJoint::linearLimitBounciness).range(0, 1);
  t.field("linearLimitContactDistance", &SixAxisJoint::linearLimitContactDistance).unit("m");
  t.field("lowAngularXLimit", &SixAxisJoint::lowAngularXLimit).unit("deg");
  t.field("highAngularXLimit", &SixAxisJoint::highAngularXLimit).unit("deg");
  t.field("angularYLimit", &SixAxisJoint::angularYLimit).unit("deg").range(0, 89);
  t.field("angularZLimit", &SixAxisJoint::angularZLimit).unit("deg");
}

REGISTER_COMPONENT(SixAxisJoint)
