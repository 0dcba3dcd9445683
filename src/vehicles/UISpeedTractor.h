#pragma once
// The speedometer needle. The needle that started last registers class-wide; the drive models
// turn it by the body's speed.
#include "platform/registry.h"
#include "platform/scene.h"

class UISpeedTractor : public Behaviour {
 public:
  static inline Ref<Node> thisSpeed;         // the registered needle
  static constexpr float minSpeed = 117.7f;  // needle angle at the range's low end, degrees
  static constexpr float maxSpeed = -83.3f;  // at its high end

  // Turns the registered needle for `speed` within [min, max]; nothing without a needle.
  static void ShowSpeed(float speed, float min, float max);

  void onStart() override;

  static void describe(TypeInfo<UISpeedTractor>& t);
};
