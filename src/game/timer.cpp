/*
 * Counts down in a routine, while onFrame shows the number and acts on it; timeLeft is all they
 * share.
 */
#include "game/timer.h"

#include <string>

#include "platform/app.h"

void timer::onStart() {
  startRoutine("LoseTime", LoseTime());
  App::get().setTimeScale(1);
}

void timer::onFrame() {
  if (timeLeft <= 0) {
    finishmenu->setActive(true);
    kontroller->setActive(false);
  }
  countdown->text = std::to_string(timeLeft);
}

Routine timer::LoseTime() {
  while (true) {
    // Waiting comes before the subtraction, so the starting number stays up for a full second and
    // 60 reaches zero after 60 s.
    co_await WaitSeconds{1};
    --timeLeft;
  }
}

void timer::describe(TypeInfo<timer>& t) {
  t.field("timeLeft", &timer::timeLeft).unit("s");
  t.field("countdown", &timer::countdown);
  t.field("finishmenu", &timer::finishmenu);
  t.field("kontroller", &timer::kontroller);
}

REGISTER_COMPONENT(timer)
