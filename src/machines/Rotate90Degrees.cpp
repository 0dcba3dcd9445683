/*
 * Keeps a signed number of degrees still to turn in targetAngle: swipes and keys change it, and
 * Rotate works it off by a fixed amount per frame until it reaches exactly 0. A swipe only records
 * the request, and onFrame carries it out. The camera is placed in onAfterFrame, so it follows the
 * heading the target has after that frame's turn.
 */
#include "machines/Rotate90Degrees.h"

#include <cmath>

#include "core/Mathf.h"
#include "core/Quat.h"
#include "core/Time.h"
#include "platform/input.h"

// For 90, a step of 1 or 0.5 leaves no remainder and passes, while 4 leaves 2 and is refused. The
// sign test comes first because a negative step can also divide 90, yet it would drive the pending
// angle away from 0.
bool Rotate90Degrees::dividesQuarterTurn(float step) {
  return step > 0 && std::fmod(kQuarterTurn, step) == 0;
}

void Rotate90Degrees::onCreate() { lookAtVector = {0, lookAtHeight, 0}; }

void Rotate90Degrees::onBeginDrag(const PointerEvent& e) {
  // A right swipe replaces what is pending; a left one adds to it.
  if (e.delta.x < 0)
    targetAngle += -kQuarterTurn;
  else
    targetAngle = kQuarterTurn;
}

void Rotate90Degrees::Rotate() {
  if (!targetObject || targetAngle == 0) return;  // called from outside with nothing pending
  Node& t = *targetObject;
  // A positive pending angle turns the target by a negative amount about the up axis. The pivot is
  // the target's own position, so it spins in place. With 90 pending and a step of 1, the turn
  // takes 90 frames.
  if (targetAngle > 0) {
    t.rotateAround(t.position(), Vec3::up(), -rotationAmount);
    targetAngle -= rotationAmount;
  } else {
    t.rotateAround(t.position(), Vec3::up(), rotationAmount);
    targetAngle += rotationAmount;
  }
}

void Rotate90Degrees::onFrame() {
  if (!targetObject) return;
  const Input& in = Input::get();
  // Keys are ignored during a turn. The flag drops only in a frame that finds nothing pending, one
  // frame after the last step.
  if (!_swipe) {
    if (in.wentDown(Key::Q))
      targetAngle += -kQuarterTurn;
    else if (in.wentDown(Key::E))
      targetAngle += kQuarterTurn;
  }
  if (targetAngle != 0) {
    _swipe = true;
    Rotate();
  } else {
    _swipe = false;
  }
}

void Rotate90Degrees::onAfterFrame() {
  if (!targetObject || !_camera) return;
  const float dt = Time::deltaTime();
  const Vec3 target = targetObject->position();
  Node& cam = *_camera;
  wantedHeight = target.y + height;
  currentHeight = cam.position().y;
  wantedRotationAngle = targetObject->euler().y;
  currentRotationAngle = cam.euler().y;
  // yVelocity carries the smoothing speed from one frame to the next and must not be reset in
  // between.
  currentRotationAngle = mathf::smoothDampAngle(currentRotationAngle, wantedRotationAngle,
                                                yVelocity, rotationSnapTime, dt);
  // Closes a fraction of the gap: with damping 2 and a 0.02 s frame, 4 percent of it.
  currentHeight = mathf::lerp(currentHeight, wantedHeight, heightDamping * dt);
  wantedPosition = {target.x, currentHeight, target.z};
  usedDistance = mathf::smoothDampAngle(usedDistance, distance, zVelocity, distanceSnapTime, dt);
  // Only yaw is applied, so the offset stays level. At yaw 0 and distance 20 the camera sits 20
  // units along negative z from the target.
  wantedPosition += Quat::angleAxis(currentRotationAngle, Vec3::up()) * Vec3{0, 0, -usedDistance};
  // The position must be set before lookAt, which aims from where the camera stands.
  cam.setPosition(wantedPosition);
  cam.lookAt(target + lookAtVector, Vec3::up());
}

void Rotate90Degrees::describe(TypeInfo<Rotate90Degrees>& t) {
  t.field("distance", &Rotate90Degrees::distance);
  t.field("height", &Rotate90Degrees::height);
  t.field("heightDamping", &Rotate90Degrees::heightDamping).unit("1/s");
  t.field("lookAtHeight", &Rotate90Degrees::lookAtHeight);
  t.field("rotationSnapTime", &Rotate90Degrees::rotationSnapTime).unit("s");
  t.field("distanceSnapTime", &Rotate90Degrees::distanceSnapTime).unit("s");
  t.field("lookAtVector", &Rotate90Degrees::lookAtVector);
  t.field("usedDistance", &Rotate90Degrees::usedDistance);
  t.field("wantedRotationAngle", &Rotate90Degrees::wantedRotationAngle).unit("deg");
  t.field("wantedHeight", &Rotate90Degrees::wantedHeight);
  t.field("currentRotationAngle", &Rotate90Degrees::currentRotationAngle).unit("deg");
  t.field("currentHeight", &Rotate90Degrees::currentHeight);
  t.field("wantedPosition", &Rotate90Degrees::wantedPosition);
  t.field("yVelocity", &Rotate90Degrees::yVelocity).unit("deg/s");
  t.field("zVelocity", &Rotate90Degrees::zVelocity);
  t.field("targetObject", &Rotate90Degrees::targetObject);
  t.field("_camera", &Rotate90Degrees::_camera);
  t.field("targetAngle", &Rotate90Degrees::targetAngle).unit("deg");
  t.field("_swipe", &Rotate90Degrees::_swipe);
  t.field("rotationAmount", &Rotate90Degrees::rotationAmount)
      .unit("deg/frame")
      .accepts(&Rotate90Degrees::dividesQuarterTurn, "must be above 0 and divide 90");
  t.method("Rotate", &Rotate90Degrees::Rotate);
}

REGISTER_COMPONENT(Rotate90Degrees)
