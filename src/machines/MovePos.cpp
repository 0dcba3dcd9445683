/*
 * Serves the hold latches first and then the chord through the same two slide steps, so a held
 * button and its matching chord together cover up to twice the distance in a frame.
 */
#include "machines/MovePos.h"

#include "core/Time.h"
#include "machines/ChordRow.h"
#include "machines/JointSteps.h"

void MovePos::birincikoluzalt() {
  if (target) joints::slideStep(*target, forwardPos, speed * Time::deltaTime());
}

void MovePos::birincikolkisalt() {
  if (target) joints::slideStep(*target, rearPos, speed * Time::deltaTime());
}

void MovePos::onFrame() {
  if (uzat) birincikoluzalt();
  if (kisalt) birincikolkisalt();
  joints::chordRow(
      Input::get(), {KeyAB, KeyFOR, KeyBAK}, [this] { birincikoluzalt(); },
      [this] { birincikolkisalt(); });
}

REGISTER_COMPONENT(MovePos)
