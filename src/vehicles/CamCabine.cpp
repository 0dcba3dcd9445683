/*
 * Orbits the cab after each frame, then passes the press and release of the cameraOnMouse key to
 * freeze, which happens even when no cabina is set.
 */
#include "vehicles/CamCabine.h"

#include "crane/KeyController.h"
#include "platform/input.h"

void CamCabine::onAfterFrame() {
  if (const Node* c = cabina.get()) orbit(*c);
  const Input& in = Input::get();
  const Key k = keyControllerScript->cameraOnMouse;
  freeze(in.wentDown(k), in.wentUp(k), true);
}

void CamCabine::describe(TypeInfo<CamCabine>& t) {
  using C = CamCabine;
  t.field("keyControllerScript", &C::keyControllerScript);
  t.field("cabina", &C::cabina).optional();
  describeAngles(t);
  t.field("distance", &C::distance).unit("m");
}

REGISTER_COMPONENT(CamCabine)
