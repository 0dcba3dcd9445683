#include "vehicles/CarControllerCrane.h"

#include "crane/KeyController.h"
#include "platform/registry.h"
#include "vehicles/UISpeedTractor.h"

namespace {
constexpr float kSpeedRange = 29;  // scene units per second at the needle's end
}

void CarControllerCrane::onStart() {
  ready_ = checkDriveWiring(
      "CarControllerCrane",
      {{"keyControllerScript", bool(keyControllerScript)},
       {"SoundSus (with an AudioSource)", SoundSus && SoundSus->getComponent<AudioSource>()}});
  if (ready_) firstFrame();
}

void CarControllerCrane::onFrame() {
  if (!ready_) return;
  easeEngineSound();
  UISpeedTractor::ShowSpeed(bodySpeed(), 0, kSpeedRange);
  if (Input::get().wentDown(keyControllerScript->beepSound) && keyHorn_Bool)
    SoundSus->getComponent<AudioSource>()->playOneShot(horn, 1);
}

void CarControllerCrane::onPhysicsStep() {
  if (!ready_) return;
  // In crane mode the carrier reads no driving input and stands on its brakes: a carrier that
  // was rolling when the crane took the keys stops instead of driving on by itself.
  if (!blockCarController) {
    brakeToRest();
    return;
  }
  const Input& in = Input::get();
  driveStep(in.axis("Vertical"), in.axis("Horizontal"), keyControllerScript->handBrake);
  wheelVisuals();
  UISpeedTractor::ShowSpeed(bodySpeed(), 0, kSpeedRange);
}

void CarControllerCrane::describe(TypeInfo<CarControllerCrane>& t) {
  using C = CarControllerCrane;
  // The scene's key record. Optional so the crane truck's prefab keeps its two needs; the carrier
  // stays off without it (checked on its first frame).
  t.field("keyControllerScript", &C::keyControllerScript).optional();
  describeDrive(t);
  t.field("SoundSus", &C::SoundSus);
  t.field("horn", &C::horn);
  t.field("keyHorn_Bool", &C::keyHorn_Bool);
  t.field("blockCarController", &C::blockCarController);
  describeEnabledProperty(t);
}

REGISTER_COMPONENT(CarControllerCrane)
