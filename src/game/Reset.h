#pragma once
// Restart key: R reloads the level. The new scene's GameManager sets the time scale.
#include "platform/registry.h"
#include "platform/scene.h"

class Reset : public Behaviour {
 public:
  void onFrame() override;
  static void describe(TypeInfo<Reset>& t);
};
