/*
 * Counts TimerValue down while TimedMode is true. StartTimerDown sets that flag at a pick-up;
 * cargoFinish clears it at a delivery and adds the time bonus.
 */
#include "game/TimerScript.h"

#include "core/Time.h"
#include "game/GameManager.h"
#include "game/NumberFormat.h"
#include "game/StoredSettings.h"

void TimerScript::onCreate() {
  Instance = this;
  if (!stored::timedMode()) node().setActive(false);
}

void TimerScript::onFrame() {
  // Written before the step, so the text shows the value the previous frame ended with.
  txtTimer->text = NumberFormat::current().fixed(TimerValue, 2);
  if (TimedMode) Timer();
}

void TimerScript::Timer() {
  TimerValue -= Time::deltaTime();
  if (TimerValue <= 0) {
    // A step may overshoot, as 0.01 - 0.02 = -0.01, so the value is held at 0.
    TimerValue = 0;
    _gamemanager->GameOver();
  }
}

void TimerScript::describe(TypeInfo<TimerScript>& t) {
  t.field("TimerValue", &TimerScript::TimerValue).unit("s");
  t.field("txtTimer", &TimerScript::txtTimer);
  t.field("TimedMode", &TimerScript::TimedMode);
  t.field("_gamemanager", &TimerScript::_gamemanager);
  t.method("Timer", &TimerScript::Timer);
}

REGISTER_COMPONENT(TimerScript)
