/*
 * Closes part of the gap between yaw and the target's heading after each frame, then places and
 * aims the camera from that yaw. Without a target it stays where it is.
 */
#include "vehicles/ChaseCamera.h"

#include "core/Mathf.h"
#include "core/Time.h"
#include "platform/render.h"

void ChaseCamera::onStart() {
  // Starting on the target's heading spares the view a swing from yaw 0.
  if (const Node* t = target.get()) yaw = t->euler().y;
}

void ChaseCamera::onAfterFrame() {
  const Node* t = target.get();
  if (!t) return;
  // At followRate 2.5 and a 0.02 s frame 5% of the gap closes, so 40 degrees shrink to 38.
  yaw = mathf::lerpAngle(yaw, t->euler().y, followRate * Time::deltaTime());
  const Quat r = Quat::euler(pitch, yaw, 0);
  node().setRotation(r);
  node().setPosition(t->position() + r * Vec3{0, 0, -distance});
  if (Camera* view = getComponent<Camera>()) view->placedFrom(t);
}

void ChaseCamera::describe(TypeInfo<ChaseCamera>& t) {
  using C = ChaseCamera;
  t.field("target", &C::target);
  t.field("distance", &C::distance).unit("m");
  t.field("pitch", &C::pitch).unit("deg");
  t.field("followRate", &C::followRate).unit("1/s");
  t.field("yaw", &C::yaw).unit("deg");
}

REGISTER_COMPONENT(ChaseCamera)
