/*
 * Couples and uncouples a trailer on one key, and poses its visible wheels each frame. onCreate
 * checks the references, and the other callbacks do nothing unless that passed. onFrame measures
 * the gap, then lets a press switch between the two states held in key_joinTrailer_Bool; the Joint
 * methods set the hitch, the legs and motorTrailer, which onPhysicsStep hands to the wheels.
 */
#include "vehicles/Trailer.h"

#include "core/Time.h"
#include "crane/KeyController.h"
#include "platform/input.h"
#include "vehicles/ONOFFTruckCrane.h"
#include "vehicles/SceneWiring.h"

namespace {
constexpr float kCoupleDistance = 0.1f;  // m: the points meet strictly closer than this
constexpr float kRollTorque = 0.01f;     // N·m while coupled
constexpr float kSpinRate = 4;           // degrees per rpm per second
}  // namespace

void Trailer::onCreate() {
  // wTransform may be longer than wCol but not shorter, as wheelVisuals uses wCol's index for
  // both.
  wired_ = checkWiring(
      *this, "Trailer",
      {{"keyControllerScript", bool(keyControllerScript)},
       {"oNOFFTruckCraneScript", bool(oNOFFTruckCraneScript)},
       {"wCol", allSet(wCol)},
       {"wTransform (as many as wCol)", allSet(wTransform) && wTransform.size() >= wCol.size()},
       {"centerOfMass", bool(centerOfMass)},
       {"iconPoint", bool(iconPoint)},
       {"pointTruck", bool(pointTruck)},
       {"truck", bool(truck)},
       {"trailerJoint", bool(trailerJoint)},
       {"standTrailer", bool(standTrailer)},
       {"soundTrailer", bool(soundTrailer)},
       {"a RigidBody on its node", node().getComponent<RigidBody>() != nullptr}},
      enabled());
}

void Trailer::onStart() {
  if (!wired_) return;
  // One entry a wheel, needed before wheelVisuals first indexes it.
  rotValue.assign(wCol.size(), 0);
  const Vec3 c = centerOfMass->localPosition();
  node().getComponent<RigidBody>()->centerOfMass = Vec3::scale(c, node().localScale());
}

void Trailer::onFrame() {
  if (!wired_) return;
  wheelVisuals();
  // Without pointTrailer, dist stays as it was; at its default of 0 the points count as met.
  if (pointTrailer) dist = Vec3::distance(pointTrailer->position(), pointTruck->position());
  const bool near = dist < kCoupleDistance && key_joinTrailer_Bool;
  iconPoint->setEnabled(near);
  onKey = near;

  const bool key = Input::get().wentDown(keyControllerScript->joinTrailer);
  const bool truckRuns = !oNOFFTruckCraneScript->startTruck_Bool;
  // The else below makes one press do one thing: without it the flag just cleared would let the
  // same press uncouple at once.
  if (key && key_joinTrailer_Bool && onKey && truckRuns) {
    iconPoint->setEnabled(false);
    key_joinTrailer_Bool = false;
    JointTrailerTruckON();
    soundTrailer->playOneShot(soundTrailer_Clip, 1);
  } else if (key && !key_joinTrailer_Bool && truckRuns) {
    // Uncoupling works at any distance.
    key_joinTrailer_Bool = true;
    JointTrailerTruckOFF();
    soundTrailer->playOneShot(soundTrailer_Clip, 1);
  }
}

void Trailer::onPhysicsStep() {
  if (!wired_) return;
  // A wheel in the air gets no torque, so the motor does not spin it up there.
  for (auto& w : wCol) w->motorTorque = w->isGrounded() ? motorTrailer : 0;
}

void Trailer::wheelVisuals() {
  const float h = node().localScale().y;
  const float dt = Time::deltaTime();
  for (size_t i = 0; i < wCol.size(); ++i) {
    const Wheel& w = *wCol[i];
    const Node& mount = w.node();
    const Vec3 c = mount.transformPoint(w.center);
    const Vec3 u = mount.up();
    RaycastHit hit;
    // The ray reaches as far as the tyre's lowest point at full droop. With suspension 0.3, radius
    // 0.5 and scale 1, a hit 0.6 below c puts the wheel 0.1 below c. A miss leaves it 0.3 below,
    // the same place as a hit at the full 0.8, so it does not jump on losing the ground.
    const Vec3 p = Physics::raycast(c, Vec3{} - u, (w.suspensionDistance + w.radius) * h, hit)
                       ? hit.point + u * (w.radius * h)
                       : c - u * (w.suspensionDistance * h);
    Node& visible = *wTransform[i];
    visible.setPosition(p);
    // The quaternion's z component taken as degrees: a hair of roll, kept as the game has it.
    const Quat q = mount.rotation();
    visible.setRotation(q * Quat::euler(rotValue[i], 0, q.z));
    // Added after the pose is set, so it shows next frame: 60 rpm over 0.02 s adds 4.8 degrees.
    rotValue[i] += w.rpm() * kSpinRate * dt;
  }
}

// Does not touch key_joinTrailer_Bool; onFrame clears it before the call.
void Trailer::JointTrailerTruckON() {
  if (!wired_) return;
  trailerJoint->connectedBody = truck;
  standTrailer->setLocalPosition(standTrailer_UP);
  motorTrailer = kRollTorque;
}

void Trailer::JointTrailerTruckOFF() {
  if (!wired_) return;
  trailerJoint->connectedBody = nullptr;
  standTrailer->setLocalPosition(standTrailer_DOWN);
  motorTrailer = 0;
}

void Trailer::describe(TypeInfo<Trailer>& t) {
  using C = Trailer;
  t.field("keyControllerScript", &C::keyControllerScript);
  t.field("oNOFFTruckCraneScript", &C::oNOFFTruckCraneScript);
  t.field("wTransform", &C::wTransform);
  t.field("wCol", &C::wCol);
  t.field("centerOfMass", &C::centerOfMass);
  t.field("motorTrailer", &C::motorTrailer).unit("N*m");
  t.field("rotValue", &C::rotValue).unit("deg");
  t.field("iconPoint", &C::iconPoint);
  t.field("pointTruck", &C::pointTruck);
  // Left out of onCreate's check as well, since onFrame tests it before use.
  t.field("pointTrailer", &C::pointTrailer).optional();
  t.field("dist", &C::dist).unit("m");
  t.field("onKey", &C::onKey);
  t.field("key_joinTrailer_Bool", &C::key_joinTrailer_Bool);
  t.field("truck", &C::truck);
  t.field("trailerJoint", &C::trailerJoint);
  t.field("standTrailer", &C::standTrailer);
  t.field("standTrailer_UP", &C::standTrailer_UP).unit("m");
  t.field("standTrailer_DOWN", &C::standTrailer_DOWN).unit("m");
  t.field("soundTrailer", &C::soundTrailer);
  t.field("soundTrailer_Clip", &C::soundTrailer_Clip);
  t.method("JointTrailerTruckON", &C::JointTrailerTruckON);
  t.method("JointTrailerTruckOFF", &C::JointTrailerTruckOFF);
}

REGISTER_COMPONENT(Trailer)
