/*
 * Decides when a cargo counts as delivered and starts the next cycle. The trigger events set two
 * flags, cargo seen and fork platform gone; while both hold, onFrame runs the settle time down and
 * then calls CargoHere, which updates the other components and resets this one.
 */
#include "game/cargoFinish.h"

#include "core/Time.h"
#include "game/GameManager.h"
#include "game/SpawnCargoRandom.h"
#include "game/StartTimerDown.h"
#include "game/StoredSettings.h"
#include "game/TimerScript.h"
#include "game/arrowDirection.h"
#include "game/targetChangeColor.h"

void cargoFinish::onStart() { timeDownConst = timeDown; }

void cargoFinish::onTriggerStay(Collider& other) {
  if (!other.compareTag("Cargo")) return;
  isCargo = true;
  if (!isForklift) return;
  // The delay is the settle time still left, so the cargo stays in place until about the moment
  // the delivery counts.
  scene().destroy(&other.node(), timeDown);
  StartTimerDown::count = 0;
}

void cargoFinish::onTriggerExit(Collider& other) {
  if (!other.compareTag("ForkPlatform")) return;
  isForklift = true;
  // Each exit of the fork platform starts the settle time again in full, so returning to adjust
  // the cargo costs the time already waited.
  timeDown = timeDownConst;
}

void cargoFinish::onFrame() {
  if (isCargo && isForklift) timeDown -= Time::deltaTime();
  if (timeDown <= 0) CargoHere();
}

void cargoFinish::CargoHere() {
  isCargo = false;
  isForklift = false;
  timeDown = 0;
  if (Node* target = node().parent()) target->setActive(false);
  if (GameManager::Instance) GameManager::Instance->AddCargo();
  if (stored::timedMode() && TimerScript::Instance) {
    // With 12.5 s left and a bonus of 30 the countdown goes to 42.5, then stands until the next
    // pick-up sets TimedMode again.
    TimerScript::Instance->TimerValue += static_cast<float>(timeBonus);
    TimerScript::Instance->TimedMode = false;
  }
  if (SpawnCargoRandom::Instance) SpawnCargoRandom::Instance->spawnCargo();
  if (targetChangeColor::Instance) targetChangeColor::Instance->ChangeColor();
  if (arrowDirection::Instance) arrowDirection::Instance->isFinish = false;
  // Must be above 0 again before the next frame, or onFrame would count another delivery.
  timeDown = timeDownConst;
}

void cargoFinish::describe(TypeInfo<cargoFinish>& t) {
  t.field("timeBonus", &cargoFinish::timeBonus).unit("s");
  t.field("timeDown", &cargoFinish::timeDown).unit("s");
  t.field("timeDownConst", &cargoFinish::timeDownConst).unit("s");
  t.field("isCargo", &cargoFinish::isCargo);
  t.field("isForklift", &cargoFinish::isForklift);
  t.method("CargoHere", &cargoFinish::CargoHere);
}

REGISTER_COMPONENT(cargoFinish)
