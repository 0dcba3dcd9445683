#pragma once
// A camera that rides behind a car and swings round after its heading. The mouse is the
// player's finger in the car's level (pedals and wheel), so nothing here reads the pointer.
#include "platform/registry.h"
#include "platform/scene.h"

class ChaseCamera : public Behaviour {
 public:
  Ref<Node> target;         // what it follows (the car's camera point)
  float distance = 8;       // m behind
  float pitch = 14;         // deg looking down
  float followRate = 2.5f;  // 1/s: share of the heading gap closed per second
  float yaw = 0;            // deg, where it looks from now

  void onStart() override;
  void onAfterFrame() override;

  static void describe(TypeInfo<ChaseCamera>& t);
};
