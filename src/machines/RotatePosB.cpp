/*
 * Turns an arm and its plate about local z, with Det adjusted to match, from latches and two key
 * chords. Every step changes only the stored angles armRot, plateRot and DetRot; onFrame writes
 * all three to the nodes at its end. The angles are read from the nodes once, in onStart, so a
 * rotation set on a node by other code is overwritten by the next frame.
 */
#include "machines/RotatePosB.h"

#include "core/KeyChord.h"
#include "core/Time.h"
#include "machines/JointSteps.h"

// All three parts must be present, since a step on one changes the stored angles of the others.
// Det has no limits, so its angle is taken as it is.
void RotatePosB::onStart() {
  if (!arm || !plate || !Det) return;
  armRot = arm->localEuler();
  plateRot = plate->localEuler();
  DetRot = Det->localEuler();
  armRot.z = joints::gatedStartAngle(armRot.z, minArmAngle, maxArmAngle);
  plateRot.z = joints::gatedStartAngle(plateRot.z, minPlateAngle, maxPlateAngle);
}

// Returns whether the arm moved, which onFrame uses to choose between chords. At 40 deg/s and a
// 0.02 s frame d is 0.8: if the gate accepts it, the plate and Det each turn back by 0.8. If it
// refuses, neither of them changes.
bool RotatePosB::armStep(float sign) {
  const float d = sign * armSpeed * Time::deltaTime();
  if (!joints::gatedStep(armRot.z, d, minArmAngle, maxArmAngle)) return false;
  // The plate and Det keep their heading while the arm turns: their counter-turns are not gated.
  plateRot.z -= d;
  DetRot.z -= d;
  return true;
}

// Gated by the plate's own limits; a refused step leaves Det untouched as well. The arm is never
// changed from here.
bool RotatePosB::plateStep(float sign) {
  const float dt = Time::deltaTime();
  if (!joints::gatedStep(plateRot.z, sign * plateSpeed * dt, minPlateAngle, maxPlateAngle))
    return false;
  DetRot.z += sign * armSpeed * dt;
  return true;
}

void RotatePosB::onFrame() {
  // A part destroyed while running leaves the joint still, not a dangling write.
  if (!arm || !plate || !Det) return;
  if (indir) anakolindir();
  if (kaldir) anakolkaldir();
  if (onkolindir) onkovaindir();
  if (onkolkaldir) onkovakaldir();
  joints::orderLimits(minArmAngle, maxArmAngle);
  joints::orderLimits(minPlateAngle, maxPlateAngle);
  const Input& in = Input::get();
  // Wraps the input object as a plain key test, the form chordHeld takes.
  auto held = [&in](Key k) { return in.held(k); };
  // Exclusive: the back chord is tried only when the forward one did not move.
  if (!(chordHeld(held, KeyAB1, KeyFOR1) && armStep(1)) && chordHeld(held, KeyAB1, KeyBAK1))
    armStep(-1);
  // The plate follows the same rule as the arm, and the two are independent, so both can move in
  // one frame. If the forward step is refused at its limit while all three keys are held, the back
  // step runs instead.
  if (!(chordHeld(held, KeyAB2, KeyFOR2) && plateStep(1)) && chordHeld(held, KeyAB2, KeyBAK2))
    plateStep(-1);
  // Written once after all steps, so several requests in one frame reach the nodes as one combined
  // pose.
  arm->setLocalEuler(armRot);
  plate->setLocalEuler(plateRot);
  Det->setLocalEuler(DetRot);
}

void RotatePosB::describe(TypeInfo<RotatePosB>& t) {
  t.field("KeyFOR1", &RotatePosB::KeyFOR1);
  t.field("KeyAB1", &RotatePosB::KeyAB1);
  t.field("KeyBAK1", &RotatePosB::KeyBAK1);
  t.field("KeyFOR2", &RotatePosB::KeyFOR2);
  t.field("KeyAB2", &RotatePosB::KeyAB2);
  t.field("KeyBAK2", &RotatePosB::KeyBAK2);
  t.field("Det", &RotatePosB::Det);
  t.field("arm", &RotatePosB::arm);
  t.field("plate", &RotatePosB::plate);
  t.field("armRot", &RotatePosB::armRot).unit("deg");
  t.field("plateRot", &RotatePosB::plateRot).unit("deg");
  t.field("DetRot", &RotatePosB::DetRot).unit("deg");
  t.field("armSpeed", &RotatePosB::armSpeed).unit("deg/s");
  t.field("plateSpeed", &RotatePosB::plateSpeed).unit("deg/s");
  t.field("minArmAngle", &RotatePosB::minArmAngle).unit("deg");
  t.field("maxArmAngle", &RotatePosB::maxArmAngle).unit("deg");
  t.field("minPlateAngle", &RotatePosB::minPlateAngle).unit("deg");
  t.field("maxPlateAngle", &RotatePosB::maxPlateAngle).unit("deg");
  // These four latches are read at the top of onFrame, ahead of the chords.
  t.field("indir", &RotatePosB::indir);
  t.field("kaldir", &RotatePosB::kaldir);
  t.field("onkolindir", &RotatePosB::onkolindir);
  t.field("onkolkaldir", &RotatePosB::onkolkaldir);
  t.method("anakolkaldirbuton", &RotatePosB::anakolkaldirbuton);
  t.method("anakolkaldirdur", &RotatePosB::anakolkaldirdur);
  t.method("anakolindirbuton", &RotatePosB::anakolindirbuton);
  t.method("anakolindirbutondur", &RotatePosB::anakolindirbutondur);
  t.method("onkovakaldirbuton", &RotatePosB::onkovakaldirbuton);
  t.method("onkovakaldirbutondur", &RotatePosB::onkovakaldirbutondur);
  t.method("onkovaindirbuton", &RotatePosB::onkovaindirbuton);
  t.method("onkovaindirbutondur", &RotatePosB::onkovaindirbutondur);
  t.method("anakolkaldir", &RotatePosB::anakolkaldir);
  t.method("anakolindir", &RotatePosB::anakolindir);
  t.method("onkovakaldir", &RotatePosB::onkovakaldir);
  t.method("onkovaindir", &RotatePosB::onkovaindir);
}

REGISTER_COMPONENT(RotatePosB)
