/*
 * Compares each gamepad state with the one before and tells the listener only about differences.
 * Buttons pass through pressed into per-key hold counts, and sticks pass through shape into
 * optional axis values. The counts, was_ and axisWas_ carry over between updates, and releaseAll
 * clears them while reporting what was still held.
 */
#include "engine/desktop/GamepadInput.h"

#include <cmath>

std::optional<float> GamepadInput::shape(float raw, float deadzone) {
  float a = std::fabs(raw);
  if (a <= deadzone) return std::nullopt;
  float v = std::fmin((a - deadzone) / (1 - deadzone), 1.0f);
  // With a dead zone of 0.2, a raw 0.6 becomes 0.5. The rounding keeps tiny stick jitter from
  // counting as a change in update.
  v = std::round(v * 100) / 100;
  return raw < 0 ? -v : v;
}

bool GamepadInput::pressed(const GamepadState& s, PadButton b) {
  const int i = static_cast<int>(b);
  // Relies on the buttons up to DpadLeft being numbered as the array is; later values are axes
  // read as buttons.
  if (i <= static_cast<int>(PadButton::DpadLeft)) return s.buttons[size_t(i)];
  constexpr float kHalf = 0.5f;
  switch (b) {
    case PadButton::LeftTrigger:
      return s.axes[4] > 0;  // triggers rest at -1
    case PadButton::RightTrigger:
      return s.axes[5] > 0;
    case PadButton::LeftStickLeft:
      return s.axes[0] < -kHalf;
    case PadButton::LeftStickRight:
      return s.axes[0] > kHalf;
    case PadButton::LeftStickUp:
      return s.axes[1] < -kHalf;
    case PadButton::LeftStickDown:
      return s.axes[1] > kHalf;
    case PadButton::RightStickLeft:
      return s.axes[2] < -kHalf;
    case PadButton::RightStickRight:
      return s.axes[2] > kHalf;
    case PadButton::RightStickUp:
      return s.axes[3] < -kHalf;
    case PadButton::RightStickDown:
      return s.axes[3] > kHalf;
    default:
      return false;
  }
}

void GamepadInput::update(const GamepadState& s, Listener& l) {
  if (!s.present) {
    releaseAll(l);
    return;
  }
  for (const PadButtonBinding& b : bindings_.padButtons) {
    const size_t bi = size_t(b.button);
    bool now = pressed(s, b.button);
    if (now == was_[bi]) continue;
    for (Key k : b.keys) {
      int& h = holders_[size_t(k)];
      h += now ? 1 : -1;
      // Two buttons on one key take its count 1, 2, 1, 0, and only the first press and last
      // release are reported.
      if ((now && h == 1) || (!now && h == 0)) l.padKey(k, now);
    }
  }
  // Done after the loop so that several bindings of one button all see the same change.
  for (const PadButtonBinding& b : bindings_.padButtons)
    was_[size_t(b.button)] = pressed(s, b.button);
  axisWas_.resize(bindings_.padAxes.size());
  for (size_t i = 0; i < bindings_.padAxes.size(); ++i) {
    const PadAxisBinding& a = bindings_.padAxes[i];
    float raw = s.axes[size_t(a.source)];
    std::optional<float> v = shape(a.inverted ? -raw : raw, bindings_.deadzone);
    if (v != axisWas_[i]) l.padAxis(a.axis, v);
    axisWas_[i] = v;
  }
}

void GamepadInput::releaseAll(Listener& l) {
  for (size_t k = 0; k < holders_.size(); ++k)
    if (holders_[k] > 0) {
      holders_[k] = 0;
      l.padKey(static_cast<Key>(k), false);
    }
  // A button still down when updates resume therefore counts as a new press.
  was_.fill(false);
  for (size_t i = 0; i < axisWas_.size(); ++i)
    if (axisWas_[i]) {
      axisWas_[i].reset();
      l.padAxis(bindings_.padAxes[i].axis, std::nullopt);
    }
}
