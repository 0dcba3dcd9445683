/*
 * Maps a speed to a needle angle and sets it on the one needle shared by the whole class.
 */
#include "vehicles/UISpeedTractor.h"

#include "core/Mathf.h"

void UISpeedTractor::ShowSpeed(float speed, float min, float max) {
  Node* needle = thisSpeed.get();
  if (!needle) return;
  const float t = mathf::inverseLerp(min, max, speed);
  // Halfway gives 17.2 degrees.
  needle->setEuler({0, 0, minSpeed + (maxSpeed - minSpeed) * t});
}

void UISpeedTractor::onStart() { thisSpeed = &node(); }

void UISpeedTractor::describe(TypeInfo<UISpeedTractor>&) {}

REGISTER_COMPONENT(UISpeedTractor)
