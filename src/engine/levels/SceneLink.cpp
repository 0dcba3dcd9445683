/*
 * Registers a component whose Open method, callable by name from scene files, loads its scene.
 */
#include "engine/levels/SceneLink.h"

#include "platform/app.h"

void SceneLink::Open() { App::get().loadScene(scene); }

void SceneLink::describe(TypeInfo<SceneLink>& t) {
  t.field("scene", &SceneLink::scene);
  t.method("Open", &SceneLink::Open);
}

REGISTER_COMPONENT(SceneLink)
