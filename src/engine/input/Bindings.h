#pragma once
// assets/bindings/*.yaml: the named key axes and their smoothing rates, the key layout (binding
// name -> key) that key-binding components start from, `hotkeys:` (keys that press on-screen
// buttons) and `gamepad:` (sticks to named axes, buttons and triggers to keys). Key bindings are
// resolved through the file's own `keys:` layout, so a gamepad button can name a binding
// ("onOffHook") or a key ("Space"), or a list of them pressed together (a chord).
//
// The whole file is read and checked in every mode, windowed or not, so a mistake in a part only
// a window uses still stops a headless run.
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputState.h"
#include "engine/loading/LoadError.h"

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

struct Bindings {
  std::vector<KeyAxis> axes;
  std::vector<NamedKey> keys;  // file order
  std::vector<HotkeyBinding> hotkeys;
  std::vector<PadButtonBinding> padButtons;
  std::vector<PadAxisBinding> padAxes;
  float deadzone = 0.2f;  // stick travel that counts as centred
};

const char* padButtonName(PadButton b);

// Why `k` may not be bound to another key binding or hotkey of `b`, or "" when it may: a key the
// game acts on itself, a key of an axis, or the key of another action than `except`.
std::string keyTaken(const Bindings& b, Key k, std::string_view except);

// False with every problem of the file in `errors` (FILE:LINE:COLUMN).
bool loadBindings(const std::string& file, Bindings& out, LoadErrors& errors);
