#pragma once
// The desktop reads the hotkeys and the gamepad from the same parsed bindings file as the game
// (engine/input/Bindings.h), so that every mode checks the whole file.
#include "engine/input/Bindings.h"

using DesktopBindings = Bindings;

inline bool loadDesktopBindings(const std::string& file, DesktopBindings& out, LoadErrors& errors) {
  return loadBindings(file, out, errors);
}
