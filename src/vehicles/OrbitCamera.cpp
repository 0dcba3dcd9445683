/*
 * Keeps yaw, pitch and distance as plain numbers and rebuilds the node's pose from them in each
 * orbit call, so zoom and freeze take effect through the next orbit.
 */
#include "vehicles/OrbitCamera.h"

#include "core/Mathf.h"
#include "platform/input.h"
#include "platform/render.h"

float OrbitCamera::ClampAngle(float angle, float min, float max) {
  // Takes off one turn at most: 370 becomes 10, but 730 becomes 370 and is then clamped to max.
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return mathf::clamp(angle, min, max);
}

void OrbitCamera::orbit(const Node& centre) {
  const Input& in = Input::get();
  x += in.axis("Mouse X") * xSpeed * 0.02f;
  y -= in.axis("Mouse Y") * ySpeed * 0.02f;
  y = ClampAngle(y, yMinLi, yMaxLi);
  const Quat r = Quat::euler(y, x, 0);
  node().setRotation(r);
  // At zero angles and distance 6 the node sits at (0, 0, -6) from the centre, facing it.
  node().setPosition(r * Vec3{0, 0, -distance} + centre.position());
  if (Camera* view = getComponent<Camera>()) view->placedFrom(&centre);
}

void OrbitCamera::zoom() {
  const float wheel = Input::get().axis("Mouse ScrollWheel");
  if (wheel > 0)
    distance -= 1;
  else if (wheel < 0)
    distance += 1;
}

void OrbitCamera::freeze(bool wentDown, bool wentUp, bool movesPointer) {
  Input& in = Input::get();
  if (wentDown) {
    xSpeed = 0;
    ySpeed = 0;
    if (movesPointer) {
      in.setPointerLock(Input::PointerLock::None);
      in.setPointerVisible(true);
    }
  } else if (wentUp) {
    xSpeed = kXSpeed;
    ySpeed = kYSpeed;
    if (movesPointer) {
      in.setPointerLock(Input::PointerLock::Locked);
      in.setPointerVisible(false);
    }
  }
}
