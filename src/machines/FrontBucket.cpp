/*
 * Turns one part about a chosen axis while its chord is held. The start angle is read once into
 * myRotation, and from then on each step changes that triple and rewrites the part's rotation from
 * it. The piston pair is aimed after the turn.
 */
#include "machines/FrontBucket.h"

#include "core/Time.h"
#include "machines/ChordRow.h"
#include "machines/JointSteps.h"
#include "machines/RearArron.h"

void FrontBucket::onStart() {
  // With limits of -40 and 10, a reported 330 is stored as -30, so the first step goes on from the
  // part's real pose.
  joints::readStart(target, myRotation, int(myRotAxis), minValue, maxValue);
}

void FrontBucket::onFrame() {
  // Without soundT this is null, which chordRow accepts: the bucket turns and no pitch changes.
  AudioSource* sound = soundT ? soundT->audioF.get() : nullptr;
  joints::chordRow(
      Input::get(), {KeyAB, KeyFOR, KeyBAK}, sound, [this] { Frontbucketfor(); },
      [this] { Frontbucketrea(); });
}

void FrontBucket::onAfterFrame() { joints::pistonPair(Pis1T.get(), Pis2T.get()); }

void FrontBucket::turn(float sign) {
  Node* p = target.get();
  if (!p) return;
  // Checked at each step, not at start, so a selector changed during play is noticed too.
  joints::warnBadAxis(int(myRotAxis), warnedAxis_, node(), "myRotAxis");
  joints::turnStep(*p, myRotation, int(myRotAxis), sign * speed * Time::deltaTime(), minValue,
                   maxValue);
}

void FrontBucket::Frontbucketfor() { turn(1); }
void FrontBucket::Frontbucketrea() { turn(-1); }

void FrontBucket::describe(TypeInfo<FrontBucket>& t) {
  using C = FrontBucket;
  t.field("Pis1T", &C::Pis1T).optional();
  t.field("Pis2T", &C::Pis2T).optional();
  t.field("KeyFOR", &C::KeyFOR);
  t.field("KeyAB", &C::KeyAB);
  t.field("KeyBAK", &C::KeyBAK);
  t.field("speed", &C::speed).unit("deg/s");
  t.field("minValue", &C::minValue).unit("deg");
  t.field("maxValue", &C::maxValue).unit("deg");
  t.field("myRotation", &C::myRotation).unit("deg");
  t.field("target", &C::target);
  t.field("myRotAxis", &C::myRotAxis).enumNames({"XAxis", "YAxis", "ZAxis"});
  t.field("soundT", &C::soundT);
  t.method("Frontbucketfor", &C::Frontbucketfor);
  t.method("Frontbucketrea", &C::Frontbucketrea);
}

REGISTER_COMPONENT(FrontBucket)
