/*
 * Turns an arm and a plate about local z from two key chords. The angles are read from the nodes
 * once at start; onFrame then steps the stored copies and writes both back, so the stored values
 * decide the pose. An accepted arm step also turns the plate the opposite way.
 */
#include "machines/RotatePosC.h"

#include "core/KeyChord.h"
#include "core/Time.h"
#include "machines/JointSteps.h"

void RotatePosC::onStart() {
  if (!arm || !plate) return;
  armRot = arm->localEuler();
  plateRot = plate->localEuler();
  armRot.z = joints::gatedStartAngle(armRot.z, minArmAngle, maxArmAngle);
  plateRot.z = joints::gatedStartAngle(plateRot.z, minPlateAngle, maxPlateAngle);
}

bool RotatePosC::armStep(float sign) {
  const float d = sign * armSpeed * Time::deltaTime();
  if (!joints::gatedStep(armRot.z, d, minArmAngle, maxArmAngle)) return false;
  // Reached only when the arm's step was accepted, so a refused one leaves the plate alone. At 30
  // deg/s and a 0.02 s frame, d is 0.6 and plateRot.z drops by 0.6.
  plateRot.z -= d;
  return true;
}

bool RotatePosC::plateStep(float sign) {
  return joints::gatedStep(plateRot.z, sign * plateSpeed * Time::deltaTime(), minPlateAngle,
                           maxPlateAngle);
}

void RotatePosC::onFrame() {
  // A part destroyed while running leaves the joint still, not a dangling write.
  if (!arm || !plate) return;
  joints::orderLimits(minArmAngle, maxArmAngle);
  joints::orderLimits(minPlateAngle, maxPlateAngle);
  const Input& in = Input::get();
  auto held = [&in](Key k) { return in.held(k); };
  // The backward step runs only if the forward chord is not held or its step was refused.
  if (!(chordHeld(held, KeyAB1, KeyFOR1) && armStep(1)) && chordHeld(held, KeyAB1, KeyBAK1))
    armStep(-1);
  if (!(chordHeld(held, KeyAB2, KeyFOR2) && plateStep(1)) && chordHeld(held, KeyAB2, KeyBAK2))
    plateStep(-1);
  // Written after both chords, so the plate gets its own step and the counter-turn together.
  arm->setLocalEuler(armRot);
  plate->setLocalEuler(plateRot);
}

void RotatePosC::describe(TypeInfo<RotatePosC>& t) {
  t.field("KeyFOR1", &RotatePosC::KeyFOR1);
  t.field("KeyAB1", &RotatePosC::KeyAB1);
  t.field("KeyBAK1", &RotatePosC::KeyBAK1);
  t.field("KeyFOR2", &RotatePosC::KeyFOR2);
  t.field("KeyAB2", &RotatePosC::KeyAB2);
  t.field("KeyBAK2", &RotatePosC::KeyBAK2);
  t.field("arm", &RotatePosC::arm);
  t.field("plate", &RotatePosC::plate);
  t.field("armRot", &RotatePosC::armRot).unit("deg");
  t.field("plateRot", &RotatePosC::plateRot).unit("deg");
  t.field("armSpeed", &RotatePosC::armSpeed).unit("deg/s");
  t.field("plateSpeed", &RotatePosC::plateSpeed).unit("deg/s");
  t.field("minArmAngle", &RotatePosC::minArmAngle).unit("deg");
  t.field("maxArmAngle", &RotatePosC::maxArmAngle).unit("deg");
  t.field("minPlateAngle", &RotatePosC::minPlateAngle).unit("deg");
  t.field("maxPlateAngle", &RotatePosC::maxPlateAngle).unit("deg");
}

REGISTER_COMPONENT(RotatePosC)
