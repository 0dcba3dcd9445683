/*
 * Reacts to the fork platform at a pick-up by switching state in other components, each of which
 * may be absent from the scene. The entry count is shared by all triggers and set back to 0 by
 * cargoFinish, which opens the next cycle.
 */
#include "game/StartTimerDown.h"

#include "game/SpawnCargoRandom.h"
#include "game/StoredSettings.h"
#include "game/TimerScript.h"
#include "game/arrowDirection.h"

namespace {
constexpr const char* kForkTag = "ForkPlatform";
}

void StartTimerDown::onCreate() {
  if (alive_++ == 0) count = 0;
}

void StartTimerDown::onDestroy() { --alive_; }

void StartTimerDown::onTriggerEnter(Collider& other) {
  if (!other.compareTag(kForkTag)) return;
  ++count;
  if (stored::timedMode() && TimerScript::Instance) TimerScript::Instance->TimedMode = true;
  if (arrowDirection::Instance) arrowDirection::Instance->isFinish = true;
  // Only the entry that takes the count from 0 to 1 shows the target; entering again with the same
  // cargo makes it 2 and leaves the target alone.
  if (count == 1 && SpawnCargoRandom::Instance) SpawnCargoRandom::Instance->spawnFinish();
}

void StartTimerDown::onTriggerExit(Collider& other) {
  if (!other.compareTag(kForkTag)) return;
  if (arrowDirection::Instance) arrowDirection::Instance->isFinish = false;
}

void StartTimerDown::describe(TypeInfo<StartTimerDown>& t) {
  t.property("count", [](StartTimerDown&) { return Value{static_cast<double>(count)}; });
}

REGISTER_COMPONENT(StartTimerDown)
