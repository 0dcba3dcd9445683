/*
 * Each physics step first settles whether the mast follows, then clamps fork and mast to their
 * markers, and last moves them from the slider or the keys. All of it waits until every reference
 * is set. Since the clamp comes before the move, a part can stand one step past its limit until
 * the next physics step pulls it back.
 */
#include "machines/ForkController.h"

#include "core/Mathf.h"
#include "core/Time.h"
#include "platform/input.h"

void ForkController::onPhysicsStep() {
  if (!fork || !mast || !pos1 || !pos2 || !mastPos || !_forkSlide) return;
  // The fork's local height against the marker's world height, as the machine was tuned.
  const float forkY = fork->localPosition().y;
  const float threshold = mastPos->position().y;
  if (forkY >= threshold) mastMoveTrue = true;
  // Tested second, this wins at equality: a fork exactly at the threshold leaves the mast behind.
  if (forkY <= threshold) mastMoveTrue = false;

  const float low = pos1->localPosition().y;
  Vec3 f = fork->localPosition();
  f.y = mathf::clamp(f.y, low, pos2->localPosition().y);
  fork->setLocalPosition(f);
  const Vec3 marker = mastPos->localPosition();
  Vec3 m = mast->localPosition();
  m.y = mathf::clamp(m.y, low, marker.y);
  m.z = marker.z;
  mast->setLocalPosition(m);

  const Input& in = Input::get();
  const float v = _forkSlide->value;
  bool up, down;
  // Exactly 0 holds the fork still whatever keys are down; a value other than 1, -1 and 0 hands
  // control to the keys.
  if (v == 1) {
    up = true, down = false;
  } else if (v == -1) {
    up = false, down = true;
  } else if (v == 0) {
    up = down = false;
  } else {
    up = in.held(Key::PageUp);
    down = in.held(Key::PageDown);
  }
  moveFork(up, down);
}

void ForkController::moveFork(bool up, bool down) {
  const float d = speedTranslate * Time::fixedDeltaTime();
  const auto move = [&](float signedStep) {
    fork->translate(Vec3::up() * signedStep, Space::Self);
    if (mastMoveTrue) mast->translate(Vec3::up() * signedStep, Space::Self);
  };
  if (up) move(d);
  if (down) move(-d);
}

void ForkController::describe(TypeInfo<ForkController>& t) {
  t.field("fork", &ForkController::fork);
  t.field("mast", &ForkController::mast);
  t.field("pos1", &ForkController::pos1);
  t.field("pos2", &ForkController::pos2);
  t.field("mastPos", &ForkController::mastPos);
  t.field("_forkSlide", &ForkController::_forkSlide);
  t.field("speedTranslate", &ForkController::speedTranslate).unit("units/s");
  t.field("mastMoveTrue", &ForkController::mastMoveTrue);
}

REGISTER_COMPONENT(ForkController)
