/*
 * Checks the R key every frame and reloads through the helper GameManager::Restart also uses.
 */
#include "game/Reset.h"

#include "game/SceneFlow.h"
#include "platform/input.h"

void Reset::onFrame() {
  if (Input::get().wentDown(Key::R)) scene_flow::reloadActiveScene();
}

void Reset::describe(TypeInfo<Reset>&) {}

REGISTER_COMPONENT(Reset)
