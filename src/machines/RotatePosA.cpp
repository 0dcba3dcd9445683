/*
 * Reads the joint's angles once at start, then adds a frame-sized step for every latch or chord
 * that is active, with both directions passing through turn.
 */
#include "machines/RotatePosA.h"

#include "core/Time.h"
#include "machines/ChordRow.h"

void RotatePosA::onStart() {
  if (!target) return;
  myRotation = target->localEuler();
  // An axis value that selects no component gives a null pointer, and the start angle is then left
  // as read.
  if (float* a = joints::axisAngle(myRotation, static_cast<int>(myRotAxis)))
    *a = joints::gatedStartAngle(*a, minValue, maxValue);
}

void RotatePosA::turn(float sign) {
  // A part destroyed while running leaves the joint still, not a dangling write.
  if (!target) return;
  // At 50 deg/s and a 0.02 s frame the step is 1 degree, signed by direction.
  joints::turnStep(*target, myRotation, static_cast<int>(myRotAxis),
                   sign * speed * Time::deltaTime(), minValue, maxValue);
}

void RotatePosA::onFrame() {
  // Runs every frame ahead of the steps, so they get the limits in order even if these are edited
  // during play.
  joints::orderLimits(minValue, maxValue);
  if (ucac) ucacma();
  if (uckapat) uckapatma();
  joints::chordRow(
      Input::get(), {KeyAB, KeyFOR, KeyBAK}, [this] { ucacma(); }, [this] { uckapatma(); });
}

void RotatePosA::describe(TypeInfo<RotatePosA>& t) {
  t.field("KeyFOR", &RotatePosA::KeyFOR);
  t.field("KeyAB", &RotatePosA::KeyAB);
  t.field("KeyBAK", &RotatePosA::KeyBAK);
  // The range bounds the edited value; turn itself does not clamp speed.
  t.field("speed", &RotatePosA::speed).unit("deg/s").range(0, kMaxSpeed);
  t.field("minValue", &RotatePosA::minValue).unit("deg");
  t.field("maxValue", &RotatePosA::maxValue).unit("deg");
  t.field("myRotation", &RotatePosA::myRotation).unit("deg");
  t.field("target", &RotatePosA::target);
  t.field("ucac", &RotatePosA::ucac);
  t.field("uckapat", &RotatePosA::uckapat);
  t.field("myRotAxis", &RotatePosA::myRotAxis).enumNames(joints::kRotAxisNames);
  t.method("ucacbuton", &RotatePosA::ucacbuton);
  t.method("ucacbutondur", &RotatePosA::ucacbutondur);
  t.method("uckapatbuton", &RotatePosA::uckapatbuton);
  t.method("uckapatbutondur", &RotatePosA::uckapatbutondur);
  t.method("ucacma", &RotatePosA::ucacma);
  t.method("uckapatma", &RotatePosA::uckapatma);
}

REGISTER_COMPONENT(RotatePosA)
