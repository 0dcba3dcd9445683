/*
 * Drives the tractor truck in two loops, both gated by the ready_ answer from onStart: frames
 * handle sound, speed, horn and ride height, physics steps handle driving and wheel visuals. Ride
 * height is a cycle: LiftTruck moves the mounts and measures a front one, then CheckLiftTruck
 * turns that measurement into the permissions that gate the next step.
 */
#include "vehicles/CarControllerTruck.h"

#include "core/Mathf.h"
#include "core/Time.h"
#include "crane/KeyController.h"
#include "platform/registry.h"
#include "vehicles/UISpeedTractor.h"

namespace {
constexpr float kSpeedRange = 29;  // scene units per second at the needle's end
}

void CarControllerTruck::onStart() {
  // onFrame and rideHeight use the key record and the audio source without testing them again, so
  // both are required here.
  ready_ = checkDriveWiring(
      "CarControllerTruck",
      {{"keyControllerScript", bool(keyControllerScript)},
       {"SoundSus (with an AudioSource)", SoundSus && SoundSus->getComponent<AudioSource>()}});
  if (ready_) firstFrame();
}

void CarControllerTruck::onFrame() {
  if (!ready_) return;
  easeEngineSound();
  UISpeedTractor::ShowSpeed(bodySpeed(), 0, kSpeedRange);
  if (Input::get().wentDown(keyControllerScript->beepSound) && keyHorn_Bool)
    SoundSus->getComponent<AudioSource>()->playOneShot(horn, 1);
  rideHeight();
}

void CarControllerTruck::onPhysicsStep() {
  if (!ready_) return;
  const Input& in = Input::get();
  driveStep(in.axis("Vertical"), in.axis("Horizontal"), keyControllerScript->handBrake);
  wheelVisuals();
  UISpeedTractor::ShowSpeed(bodySpeed(), 0, kSpeedRange);
}

void CarControllerTruck::rideHeight() {
  const Input& in = Input::get();
  const KeyController& k = *keyControllerScript;
  // The direction flag follows the step, so a change of key first steps the old way once.
  if (in.held(k.uPTruckLift) && storUpTruck && min_Bool) {
    LiftTruck();
    liftTruck_Bool = true;
    // Must follow LiftTruck, since it judges the position that step has just measured.
    CheckLiftTruck();
  }
  if (in.held(k.downTruckLift) && storUpTruck && max_Bool) {
    LiftTruck();
    liftTruck_Bool = false;
    CheckLiftTruck();
  }
  // The sounds follow the key edges, not the movement of the mounts.
  AudioSource& sound = *SoundSus->getComponent<AudioSource>();
  if (in.wentDown(k.uPTruckLift)) {
    sound.clip = suspension;
    sound.play();
    // The raising sound repeats until the key is let go, while the lowering one below plays
    // through once.
    sound.loop = true;
  } else if (in.wentUp(k.uPTruckLift)) {
    sound.stop();
    sound.playOneShot(suspensionStop, 1);
  }
  if (in.wentDown(k.downTruckLift)) {
    sound.clip = suspension;
    sound.play();
    sound.loop = false;
  } else if (in.wentUp(k.downTruckLift)) {
    sound.stop();
    sound.playOneShot(suspensionStop, 1);
  }
}

void CarControllerTruck::LiftTruck() {
  // Lowering a mount lifts the body.
  const Vec3 d = Vec3::up() * (speedWheelCol * Time::deltaTime());
  // With speedWheelCol 0.1 and a 0.02 s frame the step is 0.002 m, downwards for the mounts when
  // the body is to rise.
  const Vec3 step = liftTruck_Bool ? Vec3{} - d : d;
  for (auto& w : WColForward) {
    w->center = w->center + step;
    // The last front wheel in the list gives the measurement; with an empty list the old value
    // stays.
    maxminWheel = w->center.y;
  }
  for (auto& w : WColBack) w->center = w->center + step;
}

void CarControllerTruck::CheckLiftTruck() {
  // Only the measured value is clamped: the mounts may stand up to one step past a bound.
  maxminWheel = mathf::clamp(maxminWheel, minWheelCol, maxWheelCol);
  // The exact float comparison works because the clamp returns the bound itself once it is reached
  // or passed.
  min_Bool = maxminWheel != minWheelCol;
  max_Bool = maxminWheel != maxWheelCol;
}

void CarControllerTruck::describe(TypeInfo<CarControllerTruck>& t) {
  using C = CarControllerTruck;
  t.field("keyControllerScript", &C::keyControllerScript);
  describeDrive(t);
  t.field("maxWheelCol", &C::maxWheelCol).unit("m");
  t.field("minWheelCol", &C::minWheelCol).unit("m");
  t.field("speedWheelCol", &C::speedWheelCol).unit("m/s");
  t.field("maxminWheel", &C::maxminWheel).unit("m");
  t.field("min_Bool", &C::min_Bool);
  t.field("max_Bool", &C::max_Bool);
  t.field("liftTruck_Bool", &C::liftTruck_Bool);
  t.field("suspension", &C::suspension);
  t.field("suspensionStop", &C::suspensionStop);
  t.field("SoundSus", &C::SoundSus);
  t.field("horn", &C::horn);
  t.field("keyHorn_Bool", &C::keyHorn_Bool);
  t.field("storUpTruck", &C::storUpTruck);
  t.method("LiftTruck", &C::LiftTruck);
  t.method("CheckLiftTruck", &C::CheckLiftTruck);
  describeEnabledProperty(t);
}

REGISTER_COMPONENT(CarControllerTruck)
