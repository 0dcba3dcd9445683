#pragma once
// Everything the player does on the desktop, on its way into the game: keyboard keys, the mouse
// (buttons as keys, the left button on the interface as touch pointer 0, drags of the view as
// "Mouse X" / "Mouse Y", the wheel), hotkeys of on-screen buttons and the gamepad. It also tells
// the recorder what the game was given. Window-free: the window's callbacks call it, and so do
// tests.
#include <bitset>
#include <optional>
#include <string>
#include <vector>

#include "engine/desktop/GamepadInput.h"
#include "engine/desktop/HotkeyButtons.h"
#include "engine/desktop/MouseTouch.h"
#include "engine/input/Bindings.h"
#include "platform/Ref.h"
#include "platform/input.h"

class Game;
class InputRecorder;
class Scene;

class DesktopInput : private GamepadInput::Listener, private MouseTouch::Sink {
 public:
  // Pointer movement in pixels to the "Mouse X" / "Mouse Y" axes, and wheel notches to
  // "Mouse ScrollWheel".
  static constexpr float kMouseSensitivity = 0.1f;
  static constexpr float kWheelStep = 0.1f;

  DesktopInput(Game& game, const Bindings& bindings, InputRecorder* recorder = nullptr);

  void key(Key k, bool down);
  // 0 left, 1 right, 2 middle, at the pointer's last place.
  void mouseButton(int button, bool down);
  // The pointer's place in framebuffer pixels (origin bottom-left).
  void cursor(Vec2 screen);
  void scroll(float notches);
  void gamepad(const GamepadState& s);
  // Focus went elsewhere: every key, button and press comes up.
  void releaseAll();
  // Right before each game frame of `dt` seconds.
  void beginFrame(float dt);

  // What the window should do with the pointer now. The game's lock and hide requests say the
  // pointer drives its camera; here that holds while the view is dragged, and between drags the
  // pointer stays free and shown for the interface.
  struct WindowPointer {
    Input::PointerLock lock = Input::PointerLock::None;
    bool visible = true;
  };
  WindowPointer windowPointer() const;
  const HotkeyButtons& hotkeys() const { return hotkeys_; }
  Vec2 cursorPosition() const { return cursor_; }

 private:
  void padKey(Key k, bool down) override;
  void padAxis(const std::string& name, std::optional<float> value) override;
  bool onInterface(Vec2 screen) const override;
  void pointerDown(int id, Vec2 screen) override;
  void pointerMove(int id, Vec2 screen) override;
  void pointerUp(int id, Vec2 screen) override;
  void apply(Key k);
  class UiSystem* ui() const;

  Game& game_;
  InputRecorder* recorder_;
  GamepadInput pad_;
  HotkeyButtons hotkeys_;
  unsigned controlsVersion_ = 0;  // of the layout hotkeys_ was made from
  MouseTouch mouse_;
  static constexpr size_t N = static_cast<size_t>(Key::Count);
  std::bitset<N> keyboard_, pad_held_, given_;
  Vec2 cursor_;
  bool haveCursor_ = false;
  const Scene* hotkeyScene_ = nullptr;
  long sinceRefresh_ = 0;
  struct Press {
    Ref<Node> element;
    std::string path;
    Vec2 at;
  };
  std::vector<Press> hotkeyPresses_;       // by hotkey index
  std::vector<std::string> pointerPaths_;  // what each pointer's press was recorded on
};
