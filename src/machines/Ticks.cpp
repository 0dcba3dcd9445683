/*
 * Turns one node about a chosen axis from a key chord, and updates a pair of pistons in the
 * after-frame pass. The chord and the public step methods both end in turn(), which works on the
 * stored myRotation that onStart prepares.
 */
#include "machines/Ticks.h"

#include "core/Time.h"
#include "machines/ChordRow.h"
#include "machines/JointSteps.h"
#include "machines/RearArron.h"

void Ticks::onStart() {
  joints::readStart(target_Ticks, myRotation, int(myRotAxis), minValue, maxValue);
}

void Ticks::onFrame() {
  // soundR may be unset or destroyed, so it is checked each frame before audioF is read.
  AudioSource* sound = soundR ? soundR->audioF.get() : nullptr;
  joints::chordRow(
      Input::get(), {KeyAB, KeyFOR, KeyBAK}, sound, [this] { Ticksup(); },
      [this] { Ticksdowen(); });
}

void Ticks::onAfterFrame() { joints::pistonPair(Piston1A.get(), Piston2A.get()); }

void Ticks::turn(float sign) {
  Node* p = target_Ticks.get();
  if (!p) return;
  joints::warnBadAxis(int(myRotAxis), warnedAxis_, node(), "myRotAxis");
  // Scaling by frame time keeps the rate in deg/s: speed 20 over 0.02 s with sign -1 asks for -0.4
  // degrees.
  joints::turnStep(*p, myRotation, int(myRotAxis), sign * speed * Time::deltaTime(), minValue,
                   maxValue);
}

void Ticks::Ticksup() { turn(1); }
void Ticks::Ticksdowen() { turn(-1); }

void Ticks::describe(TypeInfo<Ticks>& t) {
  using C = Ticks;
  t.field("Piston1A", &C::Piston1A).optional();
  t.field("Piston2A", &C::Piston2A).optional();
  t.field("KeyFOR", &C::KeyFOR);
  t.field("KeyAB", &C::KeyAB);
  t.field("KeyBAK", &C::KeyBAK);
  t.field("speed", &C::speed).unit("deg/s");
  t.field("minValue", &C::minValue).unit("deg");
  t.field("maxValue", &C::maxValue).unit("deg");
  t.field("myRotation", &C::myRotation).unit("deg");
  t.field("target_Ticks", &C::target_Ticks);
  t.field("myRotAxis", &C::myRotAxis).enumNames({"XAxis", "YAxis", "ZAxis"});
  t.field("soundR", &C::soundR);
  t.method("Ticksup", &C::Ticksup);
  t.method("Ticksdowen", &C::Ticksdowen);
}

REGISTER_COMPONENT(Ticks)
