#include "game/CargoUnload.h"

#include "game/GameManager.h"

namespace {
constexpr const char* kFinishTag = "Finish";
}

void CargoUnload::onTriggerStay(Collider& other) {
  if (other.compareTag(kFinishTag)) inFinish_ = true;
}

void CargoUnload::onTriggerExit(Collider& other) {
  if (other.compareTag(kFinishTag)) inFinish_ = false;
}

void CargoUnload::onFrame() {
  if (!GameManager::Instance) return;
  const int count = GameManager::Instance->CollectedCargo;
  // The count rises in the frame the finish target sees this cargo settled and hides itself.
  if (countSeen_ >= 0 && count > countSeen_ && inFinish_) {
    scene().destroy(&node(), delay);
    inFinish_ = false;
  }
  countSeen_ = count;
}

void CargoUnload::describe(TypeInfo<CargoUnload>& t) {
  t.field("delay", &CargoUnload::delay).unit("s");
}

REGISTER_COMPONENT(CargoUnload)
