#pragma once
// The desktop's parts of a bindings file: `hotkeys:` (keys that press on-screen buttons) and
// `gamepad:` (sticks to named axes, buttons and triggers to keys). Key bindings are resolved
// through the file's own `keys:` layout, so a gamepad button can name a binding ("onOffHook") or
// a key ("Space"), or a list of them pressed together (a chord).
#include <string>
#include <vector>

#include "engine/InputState.h"
#include "engine/LoadError.h"

struct HotkeyBinding {
  std::string element;  // a path from the scene root, or an element's name
  Key key = Key::None;
};

// GLFW's gamepad layout (the standard mapping): buttons by these names, in this order.
enum class PadButton {
  A,
  B,
  X,
  Y,
  LeftBumper,
  RightBumper,
  Back,
  Start,
  Guide,
  LeftThumb,
  RightThumb,
  DpadUp,
  DpadRight,
  DpadDown,
  DpadLeft,
  // Analog inputs read as buttons past half way.
  LeftTrigger,
  RightTrigger,
  LeftStickLeft,
  LeftStickRight,
  LeftStickUp,
  LeftStickDown,
  RightStickLeft,
  RightStickRight,
  RightStickUp,
  RightStickDown,
  Count
};
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

struct PadButtonBinding {
  PadButton button;
  std::vector<Key> keys;
  std::vector<std::string> names;  // as the file gives them: bindings or key names
};
struct PadAxisBinding {
  std::string axis;  // "Horizontal"
  PadAxis source;
  bool inverted = false;  // GLFW's stick y grows downward
};

struct DesktopBindings {
  std::vector<HotkeyBinding> hotkeys;
  std::vector<PadButtonBinding> padButtons;
  std::vector<PadAxisBinding> padAxes;
  float deadzone = 0.2f;  // stick travel that counts as centred
};

const char* padButtonName(PadButton b);

// Reads the two sections of `file` (the others are the game's); false with every problem.
bool loadDesktopBindings(const std::string& file, DesktopBindings& out, LoadErrors& errors);
