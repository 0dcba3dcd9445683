#pragma once
// A button's way to a screen of the runtime's own that no game rule names (the controls screen):
// Open loads the scene of the build list named `scene`.
#include <string>

#include "platform/registry.h"
#include "platform/scene.h"

class SceneLink : public Behaviour {
 public:
  std::string scene;
  void Open();
  static void describe(TypeInfo<SceneLink>& t);
};
