/*
 * Locks and hides the pointer on start, then after each frame orbits the centre that
 * cameraCraneTruck picks, zooms, and passes the press and release of the cameraOnMouse key to
 * freeze.
 */
#include "vehicles/CameraOrbitCar.h"

#include "crane/KeyController.h"
#include "platform/input.h"

void CameraOrbitCar::onStart() {
  Input& in = Input::get();
  in.setPointerLock(Input::PointerLock::Locked);
  in.setPointerVisible(false);
}

void CameraOrbitCar::onAfterFrame() {
  // Both centres share the angles and the distance, so a switch keeps the view.
  if (const Node* c = (cameraCraneTruck ? truckCam : craneCam).get()) orbit(*c);
  zoom();
  const Input& in = Input::get();
  const Key k = keyControllerScript->cameraOnMouse;
  freeze(in.wentDown(k), in.wentUp(k), true);
}

void CameraOrbitCar::describe(TypeInfo<CameraOrbitCar>& t) {
  using C = CameraOrbitCar;
  t.field("keyControllerScript", &C::keyControllerScript);
  // Either centre may be missing: the frame then skips the orbit but still handles zoom and the
  // key.
  t.field("truckCam", &C::truckCam).optional();
  t.field("craneCam", &C::craneCam).optional();
  t.field("distance", &C::distance).unit("m");
  describeAngles(t);
  t.field("cameraCraneTruck", &C::cameraCraneTruck);
}

REGISTER_COMPONENT(CameraOrbitCar)
