#pragma once
// GLFW's key codes to the game's keys.
#include "platform/input.h"

// Key::None for keys the game has no name for.
Key keyFromGlfw(int glfwKey);
