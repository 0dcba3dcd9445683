/*
 * Sums frame time and logs once the sum is above waitTime; a sum exactly equal waits for another
 * frame.
 */
#include "game/counters.h"

#include "core/Log.h"
#include "core/Time.h"

void counters::onFrame() {
  timer += Time::deltaTime();
  if (timer > waitTime) {
    Log::info("Timer is done");
    timer = 0;
  }
}

void counters::describe(TypeInfo<counters>& t) {
  t.field("waitTime", &counters::waitTime).unit("s");
  t.field("timer", &counters::timer).unit("s");
}

REGISTER_COMPONENT(counters)
