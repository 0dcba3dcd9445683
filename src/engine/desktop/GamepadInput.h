#pragma once
// A gamepad's state turned into what the game reads: keys held while their buttons are (a key
// stays held while any button bound to it is), and stick axes as overrides of named axes that
// give way to the keys again once the stick is back in its dead zone.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Bindings.h"

struct GamepadState {
  bool present = false;
  std::array<bool, 15> buttons{};  // GLFW's order: a b x y, bumpers, back start guide, thumbs, dpad
  std::array<float, 6> axes{};     // leftX leftY rightX rightY (-1..1), triggers (-1 rest..1)
};

class GamepadInput {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void padKey(Key k, bool down) = 0;
    virtual void padAxis(const std::string& name, std::optional<float> value) = 0;
  };

  explicit GamepadInput(const Bindings& b) : bindings_(b) {}
  // Tells the listener what changed since the last state.
  void update(const GamepadState& s, Listener& l);
  // Everything back up (the pad went away, the window lost focus).
  void releaseAll(Listener& l);

  // A stick axis after the dead zone, rescaled to reach ±1, in steps of 0.01; nullopt in the
  // dead zone.
  static std::optional<float> shape(float raw, float deadzone);
  static bool pressed(const GamepadState& s, PadButton b);

 private:
  const Bindings& bindings_;
  std::array<bool, size_t(PadButton::Count)> was_{};
  std::array<int, size_t(Key::Count)> holders_{};
  std::vector<std::optional<float>> axisWas_;
};
