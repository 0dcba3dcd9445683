#pragma once
// Scene changes shared by the game-flow components.
#include "platform/app.h"

namespace scene_flow {
// Reloads the active scene by its build index; a scene outside the build list (a test scene
// loaded from a file) has none and is reloaded from where it came.
inline void reloadActiveScene() {
  App& app = App::get();
  const int index = app.activeSceneIndex();
  if (index >= 0)
    app.loadScene(index);
  else
    app.reloadScene();
}
}  // namespace scene_flow
