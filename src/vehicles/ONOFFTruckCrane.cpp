/*
 * Turns key presses and named calls into changes on two vehicles that share one start routine, one
 * blink routine and one camera audio source. onCreate decides wired_, and until it is true the
 * switches do nothing. StartTruck and StartCrane each toggle their engine and refuse to start it
 * while the other runs. The running flags they set decide which vehicle the headlights, the
 * blinker and the engine loop act on. Many flags read true for off, so check the sense of a flag
 * before testing it.
 */
#include "vehicles/ONOFFTruckCrane.h"

#include "core/Log.h"
#include "crane/CraneController.h"
#include "crane/InfoPanelCrane.h"
#include "crane/KeyController.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "vehicles/CameraOrbitCar.h"
#include "vehicles/CarControllerCrane.h"
#include "vehicles/CarControllerTruck.h"
#include "vehicles/SceneWiring.h"
#include "vehicles/Trailer.h"

namespace {
constexpr float kStartDelay = 0.5f;   // s from the start sound to the engine loop
constexpr float kBlinkPhase = 0.35f;  // s lit, then as long dark
constexpr float kDrivePitch = 1.0f, kCranePitch = 0.75f;
constexpr const char* kStartRoutine = "StartEngineIE";
constexpr const char* kBlinkRoutine = "TurnIndicatorIE";

// Alpha is given on a 0 to 255 scale: 255 is opaque, and the 50 used for a dimmed icon comes to
// about 0.2.
void iconAlpha(Image& image, int alpha) { image.color = Color(1, 1, 1, float(alpha) / 255); }

// Elements are dereferenced without a test because onCreate requires every one to be set. An empty
// list is allowed and switches nothing.
void switchLamps(const std::vector<Ref<Light>>& lamps, bool on) {
  for (const auto& l : lamps) l->setEnabled(on);
}

// Indexes two elements directly, which is why onCreate demands at least two headlights per
// vehicle. Further lights in the list are left alone.
void switchHeadlights(const std::vector<Ref<Light>>& lamps, bool on) {
  lamps[0]->setEnabled(on);
  lamps[1]->setEnabled(on);
}

// Switches the glow by shader keyword, so the material's emission colour stays as it was.
void setEmission(Material& m, bool on) {
  if (on)
    m.enableKeyword("_EMISSION");
  else
    m.disableKeyword("_EMISSION");
}
}  // namespace

// Settles wired_ once: a reference set after creation does not bring the switchboard to life. The
// error is logged only if the component is enabled, but wired_ becomes false either way. Entries
// that look up a component test the reference first, because the lookup goes through it.
void ONOFFTruckCrane::onCreate() {
  // Most of these are the scene's, set on the crane truck's instance. Without them the
  // switchboard does nothing; a scene that leaves it disabled does not need them.
  wired_ = checkWiring(
      *this, "ONOFFTruckCrane",
      {{"keyControllerScript", bool(keyControllerScript)},
       {"cameraCranTruck (with an AudioSource)",
        cameraCranTruck && cameraCranTruck->node().getComponent<AudioSource>()},
       {"camCabine", bool(camCabine)},
       {"cameraOrbitCarScript", bool(cameraOrbitCarScript)},
       {"materialTruck", bool(materialTruck)},
       {"headlights_Truck (two)", allSet(headlights_Truck) && headlights_Truck.size() >= 2},
       {"turnIndicatorTruck", allSet(turnIndicatorTruck)},
       {"carControllerTruck", bool(carControllerTruck)},
       {"sound_Truck", bool(sound_Truck)},
       {"com1 (with a BoxCollider)", com1 && com1->getComponent<BoxCollider>()},
       {"dop1", bool(dop1)},
       {"dop2", bool(dop2)},
       {"trailer2", bool(trailer2)},
       {"trailerTruck", bool(trailerTruck)},
       {"trailer2Image", bool(trailer2Image)},
       {"iconFrame", bool(iconFrame)},
       {"materialCrane", bool(materialCrane)},
       {"headlights_Crane (two)", allSet(headlights_Crane) && headlights_Crane.size() >= 2},
       {"turnIndicatorCrane", allSet(turnIndicatorCrane)},
       {"carControllerCrane", bool(carControllerCrane)},
       {"sound_Crane", bool(sound_Crane)},
       {"craneControllerScript", bool(craneControllerScript)},
       {"headlightsImage", bool(headlightsImage)},
       {"turnIndicatorImage", bool(turnIndicatorImage)},
       {"craneController", bool(craneController)},
       {"InfoPanelCraneScript", bool(InfoPanelCraneScript)}},
      enabled());
}

// Needs wired_: the audio source is looked up on each call and dereferenced without a test,
// relying on the check at creation.
AudioSource& ONOFFTruckCrane::cameraAudio() const {
  return *cameraCranTruck->node().getComponent<AudioSource>();
}

void ONOFFTruckCrane::onFrame() {
  if (!wired_) return;
  const Input& in = Input::get();
  const KeyController& k = *keyControllerScript;

  // The cab camera only while the truck engine is off; back to the orbit camera always.
  const bool cameraKey = in.wentDown(k.cameraCraneA_B);
  // The first branch clears the flag that the second one tests, so the else keeps one press from
  // switching to the cab and straight back. Only the camera component is disabled; its node stays
  // active, and the engine and indicator sounds still play from there.
  if (cameraKey && onCameraCabine_Bool && onBlockTruck_Bool) {
    cameraCranTruck->setEnabled(false);
    camCabine->setEnabled(true);
    onCameraCabine_Bool = false;
  } else if (cameraKey && !onCameraCabine_Bool) {
    cameraCranTruck->setEnabled(true);
    camCabine->setEnabled(false);
    onCameraCabine_Bool = true;
  }

  if (in.wentDown(k.headlinghts)) {
    if (keyHeadlights_Bool) {
      HeadlightsON();
      keyHeadlights_Bool = false;
    } else {
      HeadlightsOFF();
      keyHeadlights_Bool = true;
    }
  }

  const bool indicatorKey = in.wentDown(k.turning);
  // Starting needs a running engine, but stopping below does not, so blinking left on when an
  // engine stops can still be ended with the key.
  if (indicatorKey && keyTurnIndicator_Bool && turnIndicatorIE_Start_Bool) {
    startRoutine(kBlinkRoutine, TurnIndicatorIE());
    AudioSource& a = cameraAudio();
    // Set as the source's clip instead of played as a one-shot, so the other branch can end it
    // with stop().
    a.clip = turnIndicatorSound;
    a.play();
    keyTurnIndicator_Bool = false;
  } else if (indicatorKey && !keyTurnIndicator_Bool) {
    // The routine may be cut off in its lit phase, so the icon and the lamps of both vehicles are
    // put out here by hand.
    stopRoutine(kBlinkRoutine);
    iconAlpha(*turnIndicatorImage, 50);
    cameraAudio().stop();
    switchLamps(turnIndicatorTruck, false);
    switchLamps(turnIndicatorCrane, false);
    keyTurnIndicator_Bool = true;
  }

  // The crane-mode key needs the carrier running and the hook stowed.
  const bool modeKey = in.wentDown(k.onOffCrane);
  // keyOnCrane_Bool picks the direction, and both directions have the same conditions: the mode
  // cannot be left by key either while the hook is out. startCrane_Bool is false when the carrier
  // runs.
  if (modeKey && keyOnCrane_Bool && !startCrane_Bool && checkOoOffCraneTruck)
    craneMode(true);
  else if (modeKey && !keyOnCrane_Bool && !startCrane_Bool && checkOoOffCraneTruck)
    craneMode(false);
}

// Puts both crane controllers, the carrier's model and the key flag into the same mode. Engine and
// hook are tested by the key handling in onFrame, not here, so vincaktif and vinckapali switch the
// mode whatever their state.
void ONOFFTruckCrane::craneMode(bool on) {
  if (!wired_) return;
  craneControllerScript->onOffCrane_Bool = on;
  // This flag runs opposite to the mode: false in crane mode, true in drive mode.
  carControllerCrane->blockCarController = !on;
  carControllerCrane->minPitch = on ? kCranePitch : kDrivePitch;
  craneController->onOffCrane_Bool = on;
  InfoPanelCraneScript->StartCraneText();
  keyOnCrane_Bool = !on;
}

void ONOFFTruckCrane::vincaktif() { craneMode(true); }
void ONOFFTruckCrane::vinckapali() { craneMode(false); }

// Toggles the truck engine: startTruck_Bool true means off, so the call starts it, otherwise it
// stops it. Only the start can be refused; a running engine can always be stopped.
void ONOFFTruckCrane::StartTruck() {
  if (!wired_) return;
  if (startTruck_Bool && !onBlockCrane_Bool) return;  // the carrier runs
  if (startTruck_Bool) {
    // The routine reads the running flag only after its delay, so setting that flag on the next
    // line is early enough to get the loop.
    startRoutine(kStartRoutine, StartEngineIE());
    startEngineIE_Sound_Truck = true;
    onBlockTruck_Bool = false;
    carControllerTruck->setEnabled(true);
    com1->getComponent<BoxCollider>()->setEnabled(true);
    carControllerTruck->keyHorn_Bool = true;
    startTruck_Bool = false;
    // Tells the orbit camera which vehicle was started: true here, false in StartCrane.
    cameraOrbitCarScript->cameraCraneTruck = true;
    turnIndicatorIE_Start_Bool = true;
    return;
  }
  // Off, the model no longer runs: it leaves the wheels braked, not driving on.
  carControllerTruck->setEnabled(false);
  carControllerTruck->brakeToRest();
  startEngineIE_Sound_Truck = false;
  // A start still waiting for its loop ends here, so the next start plays in full.
  stopRoutine(kStartRoutine);
  // The routine clears this once the loop plays. Without setting it again, the next start would
  // leave the routine at once, with neither start sound nor loop.
  startEngineIE_Bool = true;
  com1->getComponent<BoxCollider>()->setEnabled(false);
  sound_Truck->stop();
  // Played on the camera's source, since the engine's own source has just been stopped.
  cameraAudio().playOneShot(stopEngine, 1);
  onBlockTruck_Bool = true;
  carControllerTruck->keyHorn_Bool = false;
  startTruck_Bool = true;
  turnIndicatorIE_Start_Bool = false;
}

// Mirrors StartTruck for the carrier, with the interlock the other way round. It also updates the
// info panel on both start and stop.
void ONOFFTruckCrane::StartCrane() {
  if (!wired_) return;
  if (startCrane_Bool && !onBlockTruck_Bool) return;  // the truck runs
  if (startCrane_Bool) {
    startRoutine(kStartRoutine, StartEngineIE());
    startEngineIE_Sound_Crane = true;
    onBlockCrane_Bool = false;
    carControllerCrane->setEnabled(true);
    carControllerCrane->keyHorn_Bool = true;
    turnIndicatorIE_Start_Bool = true;
    cameraOrbitCarScript->cameraCraneTruck = false;
    InfoPanelCraneScript->PanelCrane();
    InfoPanelCraneScript->IconPanelCrane();
    // Runs on every start because a carrier may have been stopped with its hook still out.
    CheckONHook();
    startCrane_Bool = false;
    return;
  }
  // The mode stays latched: a carrier stopped in crane mode restarts in it.
  carControllerCrane->setEnabled(false);
  carControllerCrane->brakeToRest();
  startEngineIE_Sound_Crane = false;
  stopRoutine(kStartRoutine);
  startEngineIE_Bool = true;
  sound_Crane->stop();
  cameraAudio().playOneShot(stopEngine, 1);
  onBlockCrane_Bool = true;
  carControllerCrane->keyHorn_Bool = false;
  turnIndicatorIE_Start_Bool = false;
  // Of the values craneMode sets, only this one is cleared. keyOnCrane_Bool, the pitch and the
  // flag on craneControllerScript are kept, which is what latches the mode.
  craneController->onOffCrane_Bool = false;
  InfoPanelCraneScript->PanelCrane();
  InfoPanelCraneScript->IconPanelCrane();
  startCrane_Bool = true;
}

// Serves both engines, which works because only one can be started at a time. The body runs once
// per start, as the flag is cleared at its end.
Routine ONOFFTruckCrane::StartEngineIE() {
  while (startEngineIE_Bool) {
    cameraAudio().playOneShot(startEngine, 1);
    // A stop within this half second ends the routine here, so the loop never begins for an engine
    // that is already off.
    co_await WaitSeconds{kStartDelay};
    if (startEngineIE_Sound_Truck) sound_Truck->play();
    if (startEngineIE_Sound_Crane) sound_Crane->play();
    startEngineIE_Bool = false;
  }
}

// Has no end of its own and must be stopped by name. Each step is half a blink, so a full cycle
// takes 0.7 s, about 86 blinks a minute.
Routine ONOFFTruckCrane::TurnIndicatorIE() {
  while (true) {
    TurnIndicatorIEOn();
    co_await WaitSeconds{kBlinkPhase};
  }
}

// With the hook stowed, the flag is left as it is and not cleared.
void ONOFFTruckCrane::CheckONHook() {
  if (!wired_) return;
  // A hook hanging free means the crane was in use: give it the keyboard back.
  if (!craneControllerScript->onHook_Bool) craneControllerScript->onOffCrane_Bool = true;
}

// Lights only the vehicle whose engine runs. With both engines off, neither the lamps nor the icon
// change.
void ONOFFTruckCrane::HeadlightsON() {
  if (!wired_) return;
  if (startEngineIE_Sound_Truck) {
    switchHeadlights(headlights_Truck, true);
    setEmission(*materialTruck, true);
    iconAlpha(*headlightsImage, 255);
  }
  if (startEngineIE_Sound_Crane) {
    switchHeadlights(headlights_Crane, true);
    setEmission(*materialCrane, true);
    iconAlpha(*headlightsImage, 255);
  }
}

// Covers both vehicles without asking which engine runs, because stopping an engine does not
// switch its headlights off.
void ONOFFTruckCrane::HeadlightsOFF() {
  if (!wired_) return;
  switchHeadlights(headlights_Truck, false);
  switchHeadlights(headlights_Crane, false);
  setEmission(*materialTruck, false);
  setEmission(*materialCrane, false);
  iconAlpha(*headlightsImage, 50);
}

void ONOFFTruckCrane::TurnIndicatorIEOn() {
  if (!wired_) return;
  // The icon fades while the lamps are lit.
  if (turnIndicatorIE_Bool) {
    iconAlpha(*turnIndicatorImage, 50);
    // With both engines off no lamp lights here, and only the icon keeps changing.
    if (startEngineIE_Sound_Truck) switchLamps(turnIndicatorTruck, true);
    if (startEngineIE_Sound_Crane) switchLamps(turnIndicatorCrane, true);
    turnIndicatorIE_Bool = false;
  } else {
    iconAlpha(*turnIndicatorImage, 255);
    // Both vehicles go dark whatever runs, so a lamp lit just before its engine stopped does not
    // stay on.
    switchLamps(turnIndicatorTruck, false);
    switchLamps(turnIndicatorCrane, false);
    turnIndicatorIE_Bool = true;
  }
}

// Swaps the second body with dop1 and dop2, which are shown in its place. Hiding is always
// possible; when showing is refused, nodes and flag all stay unchanged, so they keep in step.
void ONOFFTruckCrane::OnTrailer2() {
  if (!wired_) return;
  if (!OnTrailer2_Bool) {
    dop1->setActive(true);
    dop2->setActive(true);
    trailer2->setActive(false);
    OnTrailer2_Bool = true;
    Log::info("kapatti");
  } else if (!startTruck_Bool && trailerTruck->key_joinTrailer_Bool) {
    // Shown only with the truck running and the semi-trailer uncoupled.
    dop1->setActive(false);
    dop2->setActive(false);
    trailer2->setActive(true);
    OnTrailer2_Bool = false;
    Log::info("acti");
  }
}

// Toggles the two images with a flag of its own, apart from OnTrailer2. Showing them needs the
// truck running, but the coupling is not tested.
void ONOFFTruckCrane::OnImageOnTraile() {
  if (!wired_) return;
  if (!OnImageOnTraile2) {
    trailer2Image->setEnabled(false);
    iconFrame->setEnabled(false);
    OnImageOnTraile2 = true;
  } else if (!startTruck_Bool) {
    trailer2Image->setEnabled(true);
    iconFrame->setEnabled(true);
    OnImageOnTraile2 = false;
  }
}

void ONOFFTruckCrane::describe(TypeInfo<ONOFFTruckCrane>& t) {
  using C = ONOFFTruckCrane;
  // References to the other vehicle, the cameras and the interface are the scene's. Optional, so a
  // scene with the crane truck alone needs none (its switchboard stays off); a scene that switches
  // it on sets them all on the instance (checked at creation).
  t.field("keyControllerScript", &C::keyControllerScript).optional();
  t.field("startEngine", &C::startEngine);
  t.field("stopEngine", &C::stopEngine);
  t.field("startEngineIE_Bool", &C::startEngineIE_Bool);
  t.field("cameraCranTruck", &C::cameraCranTruck).optional();
  t.field("camCabine", &C::camCabine).optional();
  t.field("cameraOrbitCarScript", &C::cameraOrbitCarScript).optional();
  t.field("materialTruck", &C::materialTruck).optional();
  t.field("headlights_Truck", &C::headlights_Truck).optional();
  t.field("turnIndicatorTruck", &C::turnIndicatorTruck).optional();
  t.field("carControllerTruck", &C::carControllerTruck).optional();
  t.field("sound_Truck", &C::sound_Truck).optional();
  t.field("startEngineIE_Sound_Truck", &C::startEngineIE_Sound_Truck);
  t.field("startTruck_Bool", &C::startTruck_Bool);
  t.field("onBlockTruck_Bool", &C::onBlockTruck_Bool);
  t.field("com1", &C::com1).optional();
  t.field("dop1", &C::dop1).optional();
  t.field("dop2", &C::dop2).optional();
  t.field("trailer2", &C::trailer2).optional();
  t.field("OnTrailer2_Bool", &C::OnTrailer2_Bool);
  t.field("trailerTruck", &C::trailerTruck).optional();
  t.field("trailer2Image", &C::trailer2Image).optional();
  t.field("iconFrame", &C::iconFrame).optional();
  t.field("OnImageOnTraile2", &C::OnImageOnTraile2);
  // The crane truck's own parts are not marked optional, unlike the references to the rest of the
  // scene above.
  t.field("materialCrane", &C::materialCrane);
  t.field("headlights_Crane", &C::headlights_Crane);
  t.field("turnIndicatorCrane", &C::turnIndicatorCrane);
  t.field("carControllerCrane", &C::carControllerCrane);
  t.field("sound_Crane", &C::sound_Crane);
  t.field("startEngineIE_Sound_Crane", &C::startEngineIE_Sound_Crane);
  t.field("startCrane_Bool", &C::startCrane_Bool);
  t.field("onBlockCrane_Bool", &C::onBlockCrane_Bool);
  t.field("keyOnCrane_Bool", &C::keyOnCrane_Bool);
  t.field("craneControllerScript", &C::craneControllerScript);
  t.field("onCameraCabine_Bool", &C::onCameraCabine_Bool);
  t.field("checkOoOffCraneTruck", &C::checkOoOffCraneTruck);
  t.field("headlightsImage", &C::headlightsImage).optional();
  t.field("turnIndicatorImage", &C::turnIndicatorImage).optional();
  t.field("keyHeadlights_Bool", &C::keyHeadlights_Bool);
  t.field("keyTurnIndicator_Bool", &C::keyTurnIndicator_Bool);
  t.field("turnIndicatorSound", &C::turnIndicatorSound);
  t.field("turnIndicatorIE_Bool", &C::turnIndicatorIE_Bool);
  t.field("turnIndicatorIE_Start_Bool", &C::turnIndicatorIE_Start_Bool);
  t.field("craneController", &C::craneController);
  t.field("InfoPanelCraneScript", &C::InfoPanelCraneScript).optional();
  // The strings are the names by which these methods are called from outside, so they must stay
  // even if a C++ name changes. craneMode is reached through vincaktif and vinckapali.
  t.method("StartTruck", &C::StartTruck);
  t.method("StartCrane", &C::StartCrane);
  t.method("vincaktif", &C::vincaktif);
  t.method("vinckapali", &C::vinckapali);
  t.method("HeadlightsON", &C::HeadlightsON);
  t.method("HeadlightsOFF", &C::HeadlightsOFF);
  t.method("TurnIndicatorIEOn", &C::TurnIndicatorIEOn);
  t.method("OnTrailer2", &C::OnTrailer2);
  t.method("OnImageOnTraile", &C::OnImageOnTraile);
  t.method("CheckONHook", &C::CheckONHook);
}

REGISTER_COMPONENT(ONOFFTruckCrane)
