/*
 * Registers the trigger, centre and friction fields plus the enabled property, for a collider's
 * describe() to extend.
 */
#pragma once
// Fields every collider type registers.
#include "platform/physics.h"
#include "platform/registry.h"

template <class T>
void describeColliderFields(TypeInfo<T>& t) {
  t.field("isTrigger", &Collider::isTrigger);
  t.field("center", &Collider::center).unit("m");
  t.field("friction", &Collider::friction).range(0, 10);
  describeEnabledProperty(t);
}
