/*
 * Compares the GameManager's delivery count with rising thresholds each frame and records the
 * stars reached. Once the last one is recorded it fills in the result, shows the panel and stops
 * checking.
 */
#include "game/DeliveryStars.h"

#include <string>

#include "game/GameManager.h"
#include "platform/levels.h"

void DeliveryStars::onFrame() {
  if (finished_ || !GameManager::Instance) return;
  const int delivered = GameManager::Instance->CollectedCargo;
  const int total = static_cast<int>(starDeliveries.size());
  // A loop, since one frame can pass several figures: with {2, 4, 6}, 4 delivered and stars at 0,
  // it records star_1 and star_2 and stops at 6.
  while (stars < total && delivered >= starDeliveries[static_cast<size_t>(stars)]) {
    ++stars;
    Levels& levels = Levels::get();
    levels.setBoolProperty(levels.currentLevelName(), "star_" + std::to_string(stars), true);
  }
  if (total == 0 || stars < total) return;
  finished_ = true;
  if (Text* t = starsText.get())
    t->text = "Stars: " + std::to_string(stars) + " of " + std::to_string(total);
  if (Node* panel = levelbasarili.get()) panel->setActive(true);
}

void DeliveryStars::describe(TypeInfo<DeliveryStars>& t) {
  t.field("starDeliveries", &DeliveryStars::starDeliveries).minCount(1);
  t.field("levelbasarili", &DeliveryStars::levelbasarili);
  t.field("starsText", &DeliveryStars::starsText).optional();
  t.field("stars", &DeliveryStars::stars);
}

REGISTER_COMPONENT(DeliveryStars)
