#pragma once
// Keyboard, axis and pointer-lock state shared by the headless and desktop backends. A backend
// writes raw key states; beginFrame() turns them into held / down / up and steps the axes.
#include <array>
#include <bitset>
#include <string>
#include <vector>

#include "platform/input.h"

struct KeyAxis {
  std::string name;
  Key positive = Key::None, negative = Key::None;
  Key altPositive = Key::None, altNegative = Key::None;
  float sensitivity = 3;  // units per second toward the pressed value
  float gravity = 3;      // units per second back to 0
  bool snap = true;       // pressing the opposite way starts from 0
};

// One entry of the key layout: a binding's name and its key.
struct NamedKey {
  std::string name;
  Key key = Key::None;
};

class InputState : public Input {
 public:
  InputState();
  // Raw state as the device reports it now.
  void setKey(Key k, bool down);
  void releaseAll();
  void addMouseDelta(float dx, float dy) {
    pendingMouse_[0] += dx;
    pendingMouse_[1] += dy;
  }
  void addScroll(float s) { pendingScroll_ += s; }
  // Overrides a named axis until cleared (play scripts' axis step).
  void overrideAxis(const std::string& name, float value);
  void clearOverride(const std::string& name);
  void setAxes(std::vector<KeyAxis> axes);
  void setKeyLayout(std::vector<NamedKey> keys) { keyLayout_ = std::move(keys); }
  // The keys the player chose, which win over keys a scene writes.
  void setPlayerKeys(std::vector<NamedKey> keys) { playerKeys_ = std::move(keys); }

  // Called once per frame before any hook runs.
  void beginFrame(float unscaledDt);

  bool held(Key k) const override;
  bool wentDown(Key k) const override;
  bool wentUp(Key k) const override;
  float axis(std::string_view name) const override;
  float axisRaw(std::string_view name) const override;
  Key layoutKey(std::string_view binding) const override;
  Key playerKey(std::string_view binding) const override;
  void setPointerLock(PointerLock m) override { lock_ = m; }
  PointerLock pointerLock() const override { return lock_; }
  void setPointerVisible(bool v) override { visible_ = v; }
  bool pointerVisible() const override { return visible_; }
  // Free and shown: how every scene finds the pointer until it asks otherwise.
  void resetPointer() {
    lock_ = PointerLock::None;
    visible_ = true;
  }

 private:
  static constexpr size_t N = static_cast<size_t>(Key::Count);
  std::bitset<N> raw_, now_, prev_;
  // A tap shorter than a frame still counts as one frame down.
  std::bitset<N> pressedSinceFrame_;
  std::vector<KeyAxis> axes_;
  std::vector<NamedKey> keyLayout_;
  std::vector<NamedKey> playerKeys_;
  std::vector<float> axisValues_;
  struct Override {
    std::string name;
    float value;
  };
  std::vector<Override> overrides_;
  float pendingMouse_[2] = {0, 0}, mouse_[2] = {0, 0};
  float pendingScroll_ = 0, scroll_ = 0;
  PointerLock lock_ = PointerLock::None;
  bool visible_ = true;
};
