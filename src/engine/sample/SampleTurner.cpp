/*
 * Sums the key chords and button latches into one direction each frame, turns the target by it,
 * then refreshes the angle text. The buttons only set latches, so the turning itself happens in
 * onFrame, scaled by frame time.
 */
#include "engine/sample/SampleTurner.h"

#include <cmath>
#include <string>

#include "core/HoldLatch.h"
#include "core/KeyChord.h"
#include "core/Log.h"
#include "core/Time.h"

void SampleTurner::describe(TypeInfo<SampleTurner>& t) {
  t.field("turned", &SampleTurner::turned);
  t.field("angleText", &SampleTurner::angleText);
  t.field("lamp", &SampleTurner::lamp);
  t.field("enableKey", &SampleTurner::enableKey);
  t.field("leftKey", &SampleTurner::leftKey);
  t.field("rightKey", &SampleTurner::rightKey);
  t.field("speed", &SampleTurner::speed).unit("deg/s");
  t.field("turnLeftHeld", &SampleTurner::turnLeftHeld);
  t.field("turnRightHeld", &SampleTurner::turnRightHeld);
  t.method("turnLeft", &SampleTurner::turnLeft);
  t.method("turnLeftStop", &SampleTurner::turnLeftStop);
  t.method("turnRight", &SampleTurner::turnRight);
  t.method("turnRightStop", &SampleTurner::turnRightStop);
  t.method("setLamp", &SampleTurner::setLamp);
}

REGISTER_COMPONENT(SampleTurner)

void SampleTurner::setLamp(bool on) {
  // An empty lamp reference makes the toggle do nothing.
  if (Node* n = lamp.get()) n->setActive(on);
}

void SampleTurner::onStart() {
  showAngle();
  startRoutine("announceReady", announceReady());
}

Routine SampleTurner::announceReady() {
  co_await WaitSeconds{1};
  Log::info("sample ready");
}

void SampleTurner::onFrame() {
  const Input& input = Input::get();
  auto held = [&](Key k) { return input.held(k); };
  // Inputs add up: left and right together cancel to 0, while a chord and a button for the same
  // side give 2.
  float direction = 0;
  if (chordHeld(held, enableKey, leftKey)) direction -= 1;
  if (chordHeld(held, enableKey, rightKey)) direction += 1;
  runIfLatched(turnLeftHeld, [&] { direction -= 1; });
  runIfLatched(turnRightHeld, [&] { direction += 1; });
  Node* n = turned.get();
  if (n && direction != 0)
    n->rotate(Vec3::up(), direction * speed * Time::deltaTime(), Space::World);
  showAngle();
}

void SampleTurner::showAngle() {
  Node* n = turned.get();
  Text* text = angleText.get();
  // Returns before shownAngle_ changes, so a text that appears later still gets its first value.
  if (!n || !text) return;
  // Whole degrees in [0, 360); 359.6 shows as 0, not 360.
  int angle = static_cast<int>(std::lround(n->localEuler().y)) % 360;
  // Writes the text only when the whole degree changes; the initial -1 matches no shown angle, so
  // the first call writes.
  if (angle == shownAngle_) return;
  shownAngle_ = angle;
  text->text = std::to_string(angle);
}
