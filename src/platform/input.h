#pragma once
// Implemented in engine/input/ (InputState.cpp); engine/desktop/ feeds it from the window.
// Keyboard, mouse and named axes as gameplay code reads them.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Vec2.h"

// Key identifiers. A binding left as None never reads held, down or up.
enum class Key : int32_t {
  None = 0,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Up,
  Down,
  Left,
  Right,
  Space,
  Return,
  Escape,
  Tab,
  Backspace,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  PageUp,
  PageDown,
  Home,
  End,
  Insert,
  Delete,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Keypad0,
  Keypad1,
  Keypad2,
  Keypad3,
  Keypad4,
  Keypad5,
  Keypad6,
  Keypad7,
  Keypad8,
  Keypad9,
  Minus,
  Equals,
  LeftBracket,
  RightBracket,
  Semicolon,
  Quote,
  Comma,
  Period,
  Slash,
  Backslash,
  MouseLeft,
  MouseRight,
  MouseMiddle,
  Count
};

// Readable names as bindings files and play scripts spell them: "A", "0" (digits), "Up", "Space",
// "LeftShift", "F1", "Keypad0", "MouseLeft", "None".
std::string_view keyName(Key k);
// False when the name is unknown.
bool keyFromName(std::string_view name, Key& out);

class Input {
 public:
  virtual ~Input() = default;
  // Held this frame. Inside a physics step these read the current frame's state.
  virtual bool held(Key k) const = 0;
  virtual bool wentDown(Key k) const = 0;
  virtual bool wentUp(Key k) const = 0;
  // "Horizontal", "Vertical" (smoothed keys, exactly 0 and ±1 at rest), "Mouse X", "Mouse Y",
  // "Mouse ScrollWheel". An unknown name reads 0.
  virtual float axis(std::string_view name) const = 0;
  // Unsmoothed form of a key axis: -1, 0 or 1.
  virtual float axisRaw(std::string_view name) const = 0;
  // The key the input layout (the bindings file's `keys:` section) gives a named binding, or
  // None when it names none.
  virtual Key layoutKey(std::string_view /*binding*/) const { return Key::None; }
  // The key the player chose for a named binding on the controls screen, or None. It wins over
  // a key the scene writes for that binding (a scene's None stays no key).
  virtual Key playerKey(std::string_view /*binding*/) const { return Key::None; }

  enum class PointerLock { None, Locked, Confined };
  virtual void setPointerLock(PointerLock mode) = 0;
  virtual PointerLock pointerLock() const = 0;
  virtual void setPointerVisible(bool visible) = 0;
  virtual bool pointerVisible() const = 0;

  // The input of the running game.
  static Input& get();
  static void set(Input* input);
};
