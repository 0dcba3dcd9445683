/*
 * Moves the crane's parts: slewing, luffing, telescoping, outriggers, hoisting, and releasing or
 * stowing the hook. Each frame the hold latches run their steps, the hook flag and cables are
 * refreshed, and then the keys run the same kinds of step; the boom cylinders are aimed after
 * that. Steps scale their motion by Time::deltaTime(), and most also raise the engine pitch or
 * move the info panel's readings. The boom angle lives in myRotationArrow0, which onStart must
 * fill before the first luffing step. The last part registers fields, state and methods by name.
 */
#include "crane/CraneController.h"

#include "core/Mathf.h"
#include "core/Time.h"
#include "crane/HookCrane.h"
#include "crane/InfoPanelCrane.h"
#include "crane/KeyController.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "vehicles/CarControllerCrane.h"
#include "vehicles/ONOFFTruckCrane.h"

namespace {
// The engine pitch that SoundPitchCraneON approaches while the crane works.
constexpr float kCranePitch = 1.89f;
constexpr Vec3 kHookAnchor{0, 0.62f, 0};
constexpr float kHookDrag = 2;
constexpr float kHook2Width = 0.017f;

// Moves in a straight line in the parent's space and lands exactly on the target, so further calls
// at the end of travel change nothing.
void slide(Node& part, Vec3 target, float maxStep) {
  part.setLocalPosition(mathf::moveToward(part.localPosition(), target, maxStep));
}

// Two points, the world positions of the end nodes now; the buffer is kept between frames.
void drawCable(LineRenderer& line, const Node& from, const Node& to) {
  if (line.positionCount() != 2) line.setPositionCount(2);
  line.setPosition(0, from.position());
  line.setPosition(1, to.position());
}
}  // namespace

void CraneController::onStart() {
  myRotationArrow0 = arrow0->localEuler();  // each angle in [0, 360)
  // Bounds below 0 (a boom raised by negative angles): a start inside them reads signed, or the
  // first luffing step would jump it to a bound.
  float& x = myRotationArrow0.x;
  auto inside = [this](float a) { return a >= minValueArrow0 && a <= maxValueArrow0; };
  // With bounds -70 and 0, a start of -30 reads back as 330; 330 - 360 = -30 lies inside, so -30
  // is kept. Left at 330, the first step would clamp it to 0. A start outside the bounds in both
  // readings is left alone.
  if (!inside(x) && inside(x - 360)) x -= 360;
}

void CraneController::onFrame() {
  // Hold latches first, whatever the mode and hook state.
  if (ayakgenislet) ayaksistemgenislet();
  // Opposite latches do not exclude each other: with both set, both steps run in the same frame.
  if (ayakdaralt) ayaksistemdaralt();
  if (ayaklarac) ayaksistemac();
  if (ayaklarkapat) ayaksistemkapat();
  if (koluzat) kolsistemuzat();
  if (kolkisalt) kolsistemkisalt();
  if (kolindir) kolsistemindir();
  if (kolkaldir) kolsistemkaldir();
  if (kabinsag) kabinsagcalistir();
  if (kabinsol) kabinsolcalistir();
  if (halatindir) halatsistemindir();
  if (halatkaldir) halatsistemkaldir();
  // Then the hook-stowed flag, the cables, and the rope stop from what the latches left.
  CheckIsKin();
  ArrowCableLine();
  HookCableLine1();
  HookCableLine2();
  HookCableLine3();
  HookCableLine4();
  // Taken after the latches and before the keys, so the hoist key below sees this frame's value.
  // From limitHook 0.01, a raising step of 0.02 is still allowed and leaves -0.01; on the next
  // frame stopHook is false and the key no longer raises until the rope has been let out again.
  stopHook = !(limitHook < 0);
  // Keys last: a latch and a key of one motion run its step twice.
  readKeys();
}

void CraneController::readKeys() {
  const Input& in = Input::get();
  const KeyController& k = *keyControllerScript;
  const bool crane = onOffCrane_Bool;
  // Slewing, luffing, telescoping and hoisting by key need the crane switched on and the hook
  // released, since startArrow_Bool is cleared when the hook key stows it. The outrigger rows need
  // only the crane.
  const bool moves = crane && startArrow_Bool;
  auto held = [&in](Key key) { return in.held(key); };

  // In each row the second action is tried only when the first one's condition fails.
  if (held(k.rotationCraneLeft) && moves)
    kabinsagcalistir();
  else if (held(k.rotationCraneRight) && moves)
    kabinsolcalistir();

  if (held(k.arrowUp) && moves)
    kolsistemkaldir();
  else if (held(k.arrowDown) && moves)
    kolsistemindir();

  // Both directions share one enable key, and a direction key without it does nothing. With both
  // directions held, extending wins.
  if (held(k.arrowForward_A) && held(k.arrow_AB) && moves)
    kolsistemuzat();
  else if (held(k.arrowBack_B) && held(k.arrow_AB) && moves)
    kolsistemkisalt();

  // stopHook guards only the second action, the one that reduces limitHook. The first stays
  // available, so a hook at its stop can be moved away from it.
  if (held(k.hookUp_A) && held(k.hook_AB) && moves)
    halatsistemindir();
  else if (held(k.hookDown_B) && held(k.hook_AB) && crane && stopHook && startArrow_Bool)
    halatsistemkaldir();

  // wentDown answers for the press, not the hold, so one press toggles once. The else-if matters
  // as well: the first branch clears onHook_Bool, and a separate if would then stow the hook again
  // within the same press.
  const bool hookKey = in.wentDown(k.onOffHook);
  if (hookKey && onHook_Bool && crane) {
    // OnOffHook chooses its action from onHook_Bool, so the flag may change only after the call.
    OnOffHook();
    dopCable->setActive(false);
    startArrow_Bool = true;
    onHook_Bool = false;
  } else if (hookKey && !onHook_Bool && crane && InfoPanelCraneScript->OnOffHoohIndicator_Bool) {
    // Stowing also needs the panel's indicator flag, which releasing does not. Clearing
    // startArrow_Bool then blocks the boom and hoist keys until the hook is released again.
    OnOffHook();
    dopCable->setActive(true);
    startArrow_Bool = false;
    onHook_Bool = true;
  }

  // One outrigger part per row. The flag has to be written before the step, because the step reads
  // it to pick its target. With both direction keys held, a wins; with no complete chord the row
  // returns before moving anything or touching the flag. The Rack and Support steps leave the
  // pitch alone, so it is raised here.
  auto chordRow = [&](Key enable, Key a, Key b, bool& flag, void (CraneController::*step)()) {
    if (held(enable) && held(a) && crane) {
      flag = true;
    } else if (held(enable) && held(b) && crane) {
      flag = false;
    } else {
      return;
    }
    (this->*step)();
    SoundPitchCraneON();
  };
  chordRow(k.supportsFL_AB, k.supportsFL_A, k.supportsFL_B, rackFL_Bool, &CraneController::RackFL);
  chordRow(k.supportsFR_AB, k.supportsFR_A, k.supportsFR_B, rackFR_Bool, &CraneController::RackFR);
  chordRow(k.supportsBL_AB, k.supportsBL_A, k.supportsBL_B, rackBL_Bool, &CraneController::RackBL);
  chordRow(k.supportsBR_AB, k.supportsBR_A, k.supportsBR_B, rackBR_Bool, &CraneController::RackBR);
  chordRow(k.supportsLiftFL_AB, k.supportsLiftFL_A, k.supportsLiftFL_B, supportFL_Bool,
           &CraneController::SupportFL);
  chordRow(k.supportsLiftFR_AB, k.supportsLiftFR_A, k.supportsLiftFR_B, supportFR_Bool,
           &CraneController::SupportFR);
  chordRow(k.supportsLiftBL_AB, k.supportsLiftBL_A, k.supportsLiftBL_B, supportBL_Bool,
           &CraneController::SupportBL);
  chordRow(k.supportsLiftBR_AB, k.supportsLiftBR_A, k.supportsLiftBR_B, supportBR_Bool,
           &CraneController::SupportBR);
}

void CraneController::onAfterFrame() {
  // The two cylinder halves face each other once the boom has its pose for the frame.
  if (!pisA || !pisB) return;
  // Each half passes its own up axis as the hint. World up would be parallel to the aim when a
  // cylinder stands upright, and could not settle its roll.
  pisA->lookAt(pisB->position(), pisA->up());
  pisB->lookAt(pisA->position(), pisB->up());
}

// Closes a fraction of the remaining gap per call, so the pitch rises quickly at first and then
// levels off. At dt = 0.02 the fraction is 0.016: from pitch 1.0 the gap is 0.89 and one call adds
// about 0.014. Several calls in one frame add up. The clamp keeps a very long frame from passing
// the target.
void CraneController::SoundPitchCraneON() {
  AudioSource& s = *carControllerCraneScript->audioSourceCar;
  float t = mathf::clamp01(0.8f * Time::deltaTime());
  s.pitch = s.pitch + (kCranePitch - s.pitch) * t;
}

// ---- slewing, luffing, telescoping ---------------------------------------------------------

void CraneController::kabinsagcalistir() {
  float dt = Time::deltaTime();
  // The turn is about the world's vertical axis, not the node's own.
  rotationCrane->rotate(Vec3::up(), speedRotationCrane * dt, Space::World);
  SoundPitchCraneON();
  InfoPanelCrane& p = *InfoPanelCraneScript;
  // The panel keeps its own angle, advanced at its own speed and with the opposite sign to the
  // turn; it is not read from the crane. Changing speedRotationCrane alone therefore leaves the
  // panel's rate as it was.
  p.rotZ -= p.speesRotation * dt;
  p.IndicatorCraneRot();
}

void CraneController::kabinsolcalistir() {
  float dt = Time::deltaTime();
  rotationCrane->rotate(Vec3::up(), -speedRotationCrane * dt, Space::World);
  SoundPitchCraneON();
  InfoPanelCrane& p = *InfoPanelCraneScript;
  p.rotZ += p.speesRotation * dt;
  p.IndicatorCraneRot();
}

// Works from the stored angles instead of reading the node back: localEuler() answers in [0, 360),
// so -5 would return as 355 and be clamped to the upper bound. All three angles are written, so a
// turn given to arrow0 elsewhere is overwritten by the next step.
void CraneController::Arron0UP() {
  myRotationArrow0.x = mathf::clamp(myRotationArrow0.x + speedArrow0 * Time::deltaTime(),
                                    minValueArrow0, maxValueArrow0);
  arrow0->setLocalEuler(myRotationArrow0);
}

void CraneController::Arron0DOWN() {
  myRotationArrow0.x = mathf::clamp(myRotationArrow0.x - speedArrow0 * Time::deltaTime(),
                                    minValueArrow0, maxValueArrow0);
  arrow0->setLocalEuler(myRotationArrow0);
}

void CraneController::kolsistemkaldir() {
  Arron0UP();
  SoundPitchCraneON();
  InfoPanelCrane& p = *InfoPanelCraneScript;
  p.IndicatorCranePos2();
  // arrowPos2 advances with time, while meterArrowPos2 below counts calls, one down here and one
  // up in kolsistemindir.
  p.arrowPos2 -= p.speesArrowPos2 * Time::deltaTime();
  p.InMeter();
  p.IndicatorCranePos2();
  p.meterArrowPos2 -= 1;
}

void CraneController::kolsistemindir() {
  Arron0DOWN();
  SoundPitchCraneON();
  InfoPanelCrane& p = *InfoPanelCraneScript;
  p.IndicatorCranePos2();
  p.arrowPos2 += p.speesArrowPos2 * Time::deltaTime();
  p.InMeter();
  p.IndicatorCranePos2();
  p.meterArrowPos2 += 1;
}

// arrowFor_Bool picks the end to head for, and each section starts from wherever it is, so
// reversing midway needs no reset. The four indices rely on the minCount(4) set in describe.
void CraneController::ArrowFor() {
  float d = speedArrowFor * Time::deltaTime();
  // Each section on its own segment; none waits for another.
  if (arrowFor_Bool) {
    // All sections share one speed, so they finish at different times: at 0.5 m/s a 2 m segment
    // takes 4 s and a 1 m segment 2 s.
    slide(*arrowFor[0], forArrow_0, d);
    slide(*arrowFor[1], forArrow_1, d);
    slide(*arrowFor[2], forArrow_2, d);
    slide(*arrowFor[3], forArrow_3, d);
  } else {
    slide(*arrowFor[0], backArrow_0, d);
    slide(*arrowFor[1], backArrow_1, d);
    slide(*arrowFor[2], backArrow_2, d);
    slide(*arrowFor[3], backArrow_3, d);
  }
}

void CraneController::kolsistemuzat() {
  // Must be set before ArrowFor, which reads it. It keeps its value afterwards, so a later direct
  // call to ArrowFor goes on in the same direction.
  arrowFor_Bool = true;
  ArrowFor();
  SoundPitchCraneON();
  InfoPanelCrane& p = *InfoPanelCraneScript;
  p.arrowPos1 -= p.speesArrowPos1 * Time::deltaTime();
  p.InMeter();
  p.IndicatorCranePos1();
  p.meterArrowPos1 -= 1;
}

void CraneController::kolsistemkisalt() {
  arrowFor_Bool = false;
  ArrowFor();
  SoundPitchCraneON();
  InfoPanelCrane& p = *InfoPanelCraneScript;
  p.arrowPos1 += p.speesArrowPos1 * Time::deltaTime();
  p.InMeter();
  p.IndicatorCranePos1();
  p.meterArrowPos1 += 1;
}

// ---- outriggers ----------------------------------------------------------------------------

void CraneController::RackFL() {
  // The flag is the remembered direction: true heads for the uP position, false for the down one.
  // The caller sets it first; a direct call follows whatever was set last. The other three racks
  // work alike.
  slide(*rackFL, rackFL_Bool ? uPRackFL : downRackFL, speedRack * Time::deltaTime());
}
void CraneController::RackFR() {
  slide(*rackFR, rackFR_Bool ? uPRackFR : downRackFR, speedRack * Time::deltaTime());
}
void CraneController::RackBL() {
  slide(*rackBL, rackBL_Bool ? uPRackBL : downRackBL, speedRack * Time::deltaTime());
}
void CraneController::RackBR() {
  slide(*rackBR, rackBR_Bool ? uPRackBR : downRackBR, speedRack * Time::deltaTime());
}
void CraneController::SupportFL() {
  // Same pattern as the racks, with its own speed: true heads for the for position, false for the
  // back one.
  slide(*supportFL, supportFL_Bool ? forSupportFL : backSupportFL,
        speedSupport * Time::deltaTime());
}
void CraneController::SupportFR() {
  slide(*supportFR, supportFR_Bool ? forSupportFR : backSupportFR,
        speedSupport * Time::deltaTime());
}
void CraneController::SupportBL() {
  slide(*supportBL, supportBL_Bool ? forSupportBL : backSupportBL,
        speedSupport * Time::deltaTime());
}
void CraneController::SupportBR() {
  slide(*supportBR, supportBR_Bool ? forSupportBR : backSupportBR,
        speedSupport * Time::deltaTime());
}

// Moves all four racks in one frame and leaves their flags set. The pitch is raised once per rack,
// so at dt = 0.02 the four calls close about 6% of the gap (1 - 0.984^4) instead of 1.6%.
void CraneController::ayaksistemac() {
  rackFL_Bool = true;
  RackFL();
  SoundPitchCraneON();
  rackFR_Bool = true;
  RackFR();
  SoundPitchCraneON();
  rackBL_Bool = true;
  RackBL();
  SoundPitchCraneON();
  rackBR_Bool = true;
  RackBR();
  SoundPitchCraneON();
}

// The reverse of ayaksistemac. It writes the same four flags, so the latest of the two, or of the
// rack keys, decides what a direct Rack call does.
void CraneController::ayaksistemkapat() {
  rackFL_Bool = false;
  RackFL();
  SoundPitchCraneON();
  rackFR_Bool = false;
  RackFR();
  SoundPitchCraneON();
  rackBL_Bool = false;
  RackBL();
  SoundPitchCraneON();
  rackBR_Bool = false;
  RackBR();
  SoundPitchCraneON();
}

// The beam buttons leave the beam flags alone and do not raise the pitch.
void CraneController::ayaksistemgenislet() {
  // Goes through slide with fixed targets, because SupportFL and its siblings would follow the
  // flags the keys left behind.
  float d = speedSupport * Time::deltaTime();
  slide(*supportFL, forSupportFL, d);
  slide(*supportFR, forSupportFR, d);
  slide(*supportBL, forSupportBL, d);
  slide(*supportBR, forSupportBR, d);
}

void CraneController::ayaksistemdaralt() {
  float d = speedSupport * Time::deltaTime();
  slide(*supportFL, backSupportFL, d);
  slide(*supportFR, backSupportFR, d);
  slide(*supportBL, backSupportBL, d);
  slide(*supportBR, backSupportBR, d);
}

// ---- hoist, hook, cables -------------------------------------------------------------------

void CraneController::halatsistemindir() {
  // limitHook is updated before UpDownHook is called. Lowering adds to it and raising takes from
  // it.
  limitHook += speedHoock * Time::deltaTime();
  hookCraneScript->UpDownHook();
  SoundPitchCraneON();
}

// Has no stop of its own; readKeys tests stopHook before calling it.
void CraneController::halatsistemkaldir() {
  limitHook -= speedHoock * Time::deltaTime();
  hookCraneScript->UpDownHook();
  SoundPitchCraneON();
}

// Changes only the hook itself. It reads onHook_Bool but does not flip it: readKeys updates that
// flag, dopCable and startArrow_Bool after the call.
void CraneController::OnOffHook() {
  if (onHook_Bool)
    releaseHook();
  else
    stowHook();
}

// These two act whatever onHook_Bool says. Repeating either is harmless to the joint and force:
// releasing returns early when a joint exists, and stowing tests for each before removing it.
void CraneController::hokac() { releaseHook(); }
void CraneController::hokkapat() { stowHook(); }

void CraneController::releaseHook() {
  // A hook that already hangs on its rope keeps its one joint and force.
  if (hook->getComponent<SixAxisJoint>()) return;
  RigidBody& body = *hook->getComponent<RigidBody>();
  // While kinematic the body ignores forces and joints, so it has to be switched over for the rope
  // to carry it.
  body.isKinematic = false;
  SixAxisJoint& rope = *hook->addComponent<SixAxisJoint>();
  // The hook may travel only along the joint's y axis, within a limit, like a load on a rope:
  // sideways travel and twisting about y are locked. The other two angular motions keep the
  // component's defaults, as they are not set here.
  rope.xMotion = JointMotion::Locked;
  rope.yMotion = JointMotion::Limited;
  rope.zMotion = JointMotion::Locked;
  rope.angularYMotion = JointMotion::Locked;
  rope.connectedBody = arrowToHook;
  rope.anchor = kHookAnchor;
  // Damps the hook's motion so that swinging dies down. Stowing does not restore the earlier drag.
  body.drag = kHookDrag;
  hook->addComponent<ConstantForce>();
}

void CraneController::stowHook() {
  Scene& s = scene();
  // Undoes what releaseHook added. Both are looked up first, since a hook that was never released
  // may have neither.
  if (auto* rope = hook->getComponent<SixAxisJoint>()) s.destroy(rope);
  if (auto* force = hook->getComponent<ConstantForce>()) s.destroy(force);
  // Made kinematic before it is placed, so that physics does not carry it away from onHookPoint.
  hook->getComponent<RigidBody>()->isKinematic = true;
  hook->setPositionAndRotation(onHookPoint->position(), onHookPoint->rotation());
}

void CraneController::CheckIsKin() {
  // Kinematic stands for stowed. Reading the body instead of onHook_Bool means hokac and hokkapat
  // are noticed too, and the switch script gets a fresh value each frame.
  oNOFFTruckCraneScripr->checkOoOffCraneTruck = hook->getComponent<RigidBody>()->isKinematic;
}

void CraneController::ArrowCableLine() { drawCable(*cableArrow1, *pointCable_1A, *pointCable_2A); }
void CraneController::HookCableLine1() { drawCable(*cableHook1, *pointHook1A, *pointHook2A); }
void CraneController::HookCableLine2() {
  drawCable(*cableHook2, *pointHook1B, *pointHook2B);
  // Written again with each draw, so a width set elsewhere on this cable does not last. The other
  // cables keep their own.
  cableHook2->widthMultiplier = kHook2Width;
}
void CraneController::HookCableLine3() { drawCable(*cableHook3, *pointHook1C, *pointHook2C); }
void CraneController::HookCableLine4() { drawCable(*cableHook4, *pointHook1D, *pointHook2D); }

// ---- registry ------------------------------------------------------------------------------

void CraneController::describe(TypeInfo<CraneController>& t) {
  using C = CraneController;
  // The scene's, set through the prefab instance's `set:` (the loader holds it to them).
  t.field("keyControllerScript", &C::keyControllerScript);
  t.field("oNOFFTruckCraneScripr", &C::oNOFFTruckCraneScripr);
  t.field("InfoPanelCraneScript", &C::InfoPanelCraneScript);
  t.field("carControllerCraneScript", &C::carControllerCraneScript);
  t.field("rotationCrane", &C::rotationCrane);
  t.field("speedRotationCrane", &C::speedRotationCrane).unit("deg/s");
  t.field("arrow0", &C::arrow0);
  t.field("minValueArrow0", &C::minValueArrow0).unit("deg");
  t.field("maxValueArrow0", &C::maxValueArrow0).unit("deg");
  t.field("speedArrow0", &C::speedArrow0).unit("deg/s");
  // Optional because onAfterFrame skips the aiming when either half is missing; the boom works
  // without them.
  t.field("pisA", &C::pisA).optional();
  t.field("pisB", &C::pisB).optional();
  t.field("arrowFor", &C::arrowFor).minCount(4);  // sections 0..3 are moved
  t.field("forArrow_0", &C::forArrow_0).unit("m");
  t.field("backArrow_0", &C::backArrow_0).unit("m");
  t.field("forArrow_1", &C::forArrow_1).unit("m");
  t.field("backArrow_1", &C::backArrow_1).unit("m");
  t.field("forArrow_2", &C::forArrow_2).unit("m");
  t.field("backArrow_2", &C::backArrow_2).unit("m");
  t.field("forArrow_3", &C::forArrow_3).unit("m");
  t.field("backArrow_3", &C::backArrow_3).unit("m");
  t.field("speedArrowFor", &C::speedArrowFor).unit("m/s");
  // The scene supplies the starting state. It should agree with how the hook is set up, since the
  // first press of the hook key releases or stows according to this flag.
  t.field("onHook_Bool", &C::onHook_Bool);
  t.field("arrowToHook", &C::arrowToHook);
  t.field("dopCable", &C::dopCable);
  t.field("hook", &C::hook);
  t.field("onHookPoint", &C::onHookPoint);
  t.field("limitHook", &C::limitHook).unit("m");
  t.field("speedHoock", &C::speedHoock).unit("m/s");
  t.field("hookCraneScript", &C::hookCraneScript);
  t.field("rackFL", &C::rackFL);
  t.field("uPRackFL", &C::uPRackFL).unit("m");
  t.field("downRackFL", &C::downRackFL).unit("m");
  t.field("rackFR", &C::rackFR);
  t.field("uPRackFR", &C::uPRackFR).unit("m");
  t.field("downRackFR", &C::downRackFR).unit("m");
  t.field("rackBL", &C::rackBL);
  t.field("uPRackBL", &C::uPRackBL).unit("m");
  t.field("downRackBL", &C::downRackBL).unit("m");
  t.field("rackBR", &C::rackBR);
  t.field("uPRackBR", &C::uPRackBR).unit("m");
  t.field("downRackBR", &C::downRackBR).unit("m");
  t.field("supportFL", &C::supportFL);
  t.field("forSupportFL", &C::forSupportFL).unit("m");
  t.field("backSupportFL", &C::backSupportFL).unit("m");
  t.field("supportFR", &C::supportFR);
  t.field("forSupportFR", &C::forSupportFR).unit("m");
  t.field("backSupportFR", &C::backSupportFR).unit("m");
  t.field("supportBL", &C::supportBL);
  t.field("forSupportBL", &C::forSupportBL).unit("m");
  t.field("backSupportBL", &C::backSupportBL).unit("m");
  t.field("supportBR", &C::supportBR);
  t.field("forSupportBR", &C::forSupportBR).unit("m");
  t.field("backSupportBR", &C::backSupportBR).unit("m");
  t.field("speedRack", &C::speedRack).unit("m/s");
  t.field("speedSupport", &C::speedSupport).unit("m/s");
  t.field("onOffCrane_Bool", &C::onOffCrane_Bool);
  t.field("cableArrow1", &C::cableArrow1);
  t.field("cableHook1", &C::cableHook1);
  t.field("cableHook2", &C::cableHook2);
  t.field("cableHook3", &C::cableHook3);
  t.field("cableHook4", &C::cableHook4);
  t.field("pointCable_1A", &C::pointCable_1A);
  t.field("pointCable_2A", &C::pointCable_2A);
  t.field("pointHook1A", &C::pointHook1A);
  t.field("pointHook2A", &C::pointHook2A);
  t.field("pointHook1B", &C::pointHook1B);
  t.field("pointHook2B", &C::pointHook2B);
  t.field("pointHook1C", &C::pointHook1C);
  t.field("pointHook2C", &C::pointHook2C);
  t.field("pointHook1D", &C::pointHook1D);
  t.field("pointHook2D", &C::pointHook2D);

  // Own state: readable by play scripts and tools, never set by scene files.
  t.property("myRotationArrow0", [](C& c) { return Value{c.myRotationArrow0}; });
  // Pairs each name with a pointer to member, so one loop can register them all. A new flag needs
  // only a row here.
  const std::pair<const char*, bool C::*> flags[] = {
      {"arrowFor_Bool", &C::arrowFor_Bool},
      {"stopHook", &C::stopHook},
      {"startArrow_Bool", &C::startArrow_Bool},
      {"rackFL_Bool", &C::rackFL_Bool},
      {"rackFR_Bool", &C::rackFR_Bool},
      {"rackBL_Bool", &C::rackBL_Bool},
      {"rackBR_Bool", &C::rackBR_Bool},
      {"supportFL_Bool", &C::supportFL_Bool},
      {"supportFR_Bool", &C::supportFR_Bool},
      {"supportBL_Bool", &C::supportBL_Bool},
      {"supportBR_Bool", &C::supportBR_Bool},
      {"kolindir", &C::kolindir},
      {"kolkaldir", &C::kolkaldir},
      {"kabinsag", &C::kabinsag},
      {"kabinsol", &C::kabinsol},
      {"halatindir", &C::halatindir},
      {"halatkaldir", &C::halatkaldir},
      {"koluzat", &C::koluzat},
      {"kolkisalt", &C::kolkisalt},
      {"ayaklarac", &C::ayaklarac},
      {"ayaklarkapat", &C::ayaklarkapat},
      {"ayakgenislet", &C::ayakgenislet},
      {"ayakdaralt", &C::ayakdaralt},
  };
  // member is captured by value because the table is local and gone once describe returns; the
  // names are string literals and live on.
  for (auto [name, member] : flags) t.property(name, [member](C& c) { return Value{c.*member}; });

  // Anything that refers to a method by name depends on these strings, so their spelling must stay
  // as it is even if the C++ method is renamed.
  t.method("ayakgenisac", &C::ayakgenisac);
  t.method("ayakgenisacdur", &C::ayakgenisacdur);
  t.method("ayakdaraltkapat", &C::ayakdaraltkapat);
  t.method("ayakdaraltkapatdur", &C::ayakdaraltkapatdur);
  t.method("ayaklariactir", &C::ayaklariactir);
  t.method("ayaklaractirdur", &C::ayaklaractirdur);
  t.method("ayaklarikapattir", &C::ayaklarikapattir);
  t.method("ayaklarkapattirdur", &C::ayaklarkapattirdur);
  t.method("koluzatac", &C::koluzatac);
  t.method("koluzaltdur", &C::koluzaltdur);
  t.method("kolkisaltac", &C::kolkisaltac);
  t.method("kolkisaltdur", &C::kolkisaltdur);
  t.method("koluindir", &C::koluindir);
  t.method("kolindirdur", &C::kolindirdur);
  t.method("kolukaldir", &C::kolukaldir);
  t.method("kolkaldirdur", &C::kolkaldirdur);
  t.method("kabinsagac", &C::kabinsagac);
  t.method("kabinsagacdur", &C::kabinsagacdur);
  t.method("kabinsolac", &C::kabinsolac);
  t.method("kabinsolacdur", &C::kabinsolacdur);
  t.method("halatindirac", &C::halatindirac);
  t.method("halatindiracdur", &C::halatindiracdur);
  t.method("halatkaldirac", &C::halatkaldirac);
  t.method("halatkaldiracdur", &C::halatkaldiracdur);
  t.method("hokac", &C::hokac);
  t.method("hokkapat", &C::hokkapat);
  // From here to SupportBR these are the bare steps: they move their part without raising the
  // pitch or updating the panel, unlike the latch and key paths.
  t.method("Arron0UP", &C::Arron0UP);
  t.method("Arron0DOWN", &C::Arron0DOWN);
  t.method("ArrowFor", &C::ArrowFor);
  t.method("RackFL", &C::RackFL);
  t.method("RackFR", &C::RackFR);
  t.method("RackBL", &C::RackBL);
  t.method("RackBR", &C::RackBR);
  t.method("SupportFL", &C::SupportFL);
  t.method("SupportFR", &C::SupportFR);
  t.method("SupportBL", &C::SupportBL);
  t.method("SupportBR", &C::SupportBR);
  t.method("OnOffHook", &C::OnOffHook);
  t.method("CheckIsKin", &C::CheckIsKin);
  t.method("ArrowCableLine", &C::ArrowCableLine);
  t.method("HookCableLine1", &C::HookCableLine1);
  t.method("HookCableLine2", &C::HookCableLine2);
  t.method("HookCableLine3", &C::HookCableLine3);
  t.method("HookCableLine4", &C::HookCableLine4);
  t.method("SoundPitchCraneON", &C::SoundPitchCraneON);
}

REGISTER_COMPONENT(CraneController)
