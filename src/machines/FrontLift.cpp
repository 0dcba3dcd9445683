/*
 * Slides a left and a right part between their own two local end positions, each side on its own
 * chord. Both sides share one speed and one borrowed sound source. No position is stored here:
 * each step starts from where the part stands.
 */
#include "machines/FrontLift.h"

#include "core/Time.h"
#include "machines/ChordRow.h"
#include "machines/JointSteps.h"
#include "machines/RearArron.h"

namespace {
// The rate becomes one frame's distance here: 2 units/s over 0.02 s is 0.04 units, and a part with
// 0.03 left lands on its end.
void slide(const Ref<Node>& part, Vec3 end, float rate) {
  if (Node* p = part.get()) joints::slideStep(*p, end, rate * Time::deltaTime());
}
}  // namespace

void FrontLift::onFrame() {
  AudioSource* sound = soundG ? soundG->audioF.get() : nullptr;
  const Input& in = Input::get();
  joints::chordRow(
      in, {KeyAB_L, KeyFOR_L, KeyBAK_L}, sound, [this] { FrontliftupL(); },
      [this] { FrontliftdowenL(); });
  // The right row runs second, so its pitch write wins: a right key released while the left side
  // moves rests the pitch until the left chord's next frame.
  joints::chordRow(
      in, {KeyAB_R, KeyFOR_R, KeyBAK_R}, sound, [this] { FrontliftupR(); },
      [this] { FrontliftdowenR(); });
}

void FrontLift::FrontliftupL() { slide(targetA_L, forwardPos_L, speed); }
void FrontLift::FrontliftdowenL() { slide(targetA_L, rearPos_L, speed); }
void FrontLift::FrontliftupR() { slide(targetB_R, forwardPos_R, speed); }
void FrontLift::FrontliftdowenR() { slide(targetB_R, rearPos_R, speed); }

void FrontLift::describe(TypeInfo<FrontLift>& t) {
  using C = FrontLift;
  t.field("targetA_L", &C::targetA_L);
  t.field("targetB_R", &C::targetB_R);
  t.field("speed", &C::speed).unit("units/s");
  t.field("KeyFOR_L", &C::KeyFOR_L);
  t.field("KeyAB_L", &C::KeyAB_L);
  t.field("KeyBAK_L", &C::KeyBAK_L);
  t.field("forwardPos_L", &C::forwardPos_L);
  t.field("rearPos_L", &C::rearPos_L);
  t.field("KeyFOR_R", &C::KeyFOR_R);
  t.field("KeyAB_R", &C::KeyAB_R);
  t.field("KeyBAK_R", &C::KeyBAK_R);
  t.field("forwardPos_R", &C::forwardPos_R);
  t.field("rearPos_R", &C::rearPos_R);
  t.field("soundG", &C::soundG);
  t.method("FrontliftupL", &C::FrontliftupL);
  t.method("FrontliftdowenL", &C::FrontliftdowenL);
  t.method("FrontliftupR", &C::FrontliftupR);
  t.method("FrontliftdowenR", &C::FrontliftdowenR);
}

REGISTER_COMPONENT(FrontLift)
