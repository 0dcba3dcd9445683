/*
 * Orbits target_Car after each frame, then zooms and passes Right Shift's press and release to
 * freeze; a missing target skips only the orbit.
 */
#include "vehicles/CameraOrbitEx.h"

#include "platform/input.h"

void CameraOrbitEx::onAfterFrame() {
  if (const Node* c = target_Car.get()) orbit(*c);
  zoom();
  const Input& in = Input::get();
  freeze(in.wentDown(Key::RightShift), in.wentUp(Key::RightShift), false);
}

void CameraOrbitEx::describe(TypeInfo<CameraOrbitEx>& t) {
  using C = CameraOrbitEx;
  t.field("target_Car", &C::target_Car).optional();
  t.field("distance", &C::distance).unit("m");
  describeAngles(t);
}

REGISTER_COMPONENT(CameraOrbitEx)
