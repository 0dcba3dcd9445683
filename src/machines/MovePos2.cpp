/*
 * Slides two parts with one shared step length while a chord is held. Each heads for its own end,
 * without sound. If either part is missing, neither moves.
 */
#include "machines/MovePos2.h"

#include "core/Time.h"
#include "machines/ChordRow.h"
#include "machines/JointSteps.h"

void MovePos2::onFrame() {
  // A part destroyed while running leaves the joint still, not a dangling write.
  if (!target || !targetB) return;
  const float step = speed * Time::deltaTime();
  joints::chordRow(
      Input::get(), {KeyAB, KeyFOR, KeyBAK},
      [&] {
        // Equal steps do not mean equal arrival: with 1 and 3 units to go at 1 unit/s, target
        // lands after one second and stays there while targetB slides for two more.
        joints::slideStep(*target, forwardPos, step);
        joints::slideStep(*targetB, forwardPosB, step);
      },
      [&] {
        joints::slideStep(*target, rearPos, step);
        joints::slideStep(*targetB, rearPosB, step);
      });
}

void MovePos2::describe(TypeInfo<MovePos2>& t) {
  t.field("targetB", &MovePos2::targetB);
  t.field("target", &MovePos2::target);
  t.field("speed", &MovePos2::speed).unit("units/s").range(0, kMaxSpeed);
  t.field("KeyFOR", &MovePos2::KeyFOR);
  t.field("KeyAB", &MovePos2::KeyAB);
  t.field("KeyBAK", &MovePos2::KeyBAK);
  t.field("forwardPos", &MovePos2::forwardPos).unit("local");
  t.field("rearPos", &MovePos2::rearPos).unit("local");
  t.field("forwardPosB", &MovePos2::forwardPosB).unit("local");
  t.field("rearPosB", &MovePos2::rearPosB).unit("local");
}

REGISTER_COMPONENT(MovePos2)
