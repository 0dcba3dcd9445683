/*
 * Turns key and mouse events into a state that holds still for a frame. Events gather in raw_ and
 * the pending values, and beginFrame moves them into what the queries read, then advances the
 * smoothed axes. An override set on an axis goes before its keys in both axis queries.
 */
#include "engine/input/InputState.h"

#include <cmath>

#include "core/Mathf.h"

namespace {
Input* gInput = nullptr;
InputState& fallback() {
  static InputState s;
  return s;
}
}  // namespace

Input& Input::get() { return gInput ? *gInput : fallback(); }
void Input::set(Input* input) { gInput = input; }

InputState::InputState() {
  // Defaults until a bindings file says otherwise.
  setAxes({{"Horizontal", Key::D, Key::A, Key::Right, Key::Left, 3, 3, true},
           {"Vertical", Key::W, Key::S, Key::Up, Key::Down, 3, 3, true}});
}

void InputState::setAxes(std::vector<KeyAxis> axes) {
  axes_ = std::move(axes);
  // Runs parallel to axes_, so the two are replaced together and smoothing starts from zero.
  axisValues_.assign(axes_.size(), 0.0f);
}

Key InputState::layoutKey(std::string_view binding) const {
  for (const NamedKey& k : keyLayout_)
    if (k.name == binding) return k.key;
  return Key::None;
}

Key InputState::playerKey(std::string_view binding) const {
  for (const NamedKey& k : playerKeys_)
    if (k.name == binding) return k.key;
  return Key::None;
}

void InputState::setKey(Key k, bool down) {
  if (k == Key::None || k >= Key::Count) return;
  raw_[static_cast<size_t>(k)] = down;
  // Remembers a press even if the key is up again before the next frame, so a quick tap is not
  // lost.
  if (down) pressedSinceFrame_[static_cast<size_t>(k)] = true;
}

// The keys read as up from the next beginFrame, which also lets wentUp report them.
void InputState::releaseAll() { raw_.reset(); }

void InputState::overrideAxis(const std::string& name, float value) {
  // Keeps one entry a name, which is why clearOverride can stop at the first match.
  for (auto& o : overrides_)
    if (o.name == name) {
      o.value = value;
      return;
    }
  overrides_.push_back({name, value});
}

void InputState::clearOverride(const std::string& name) {
  for (size_t i = 0; i < overrides_.size(); ++i)
    if (overrides_[i].name == name) {
      overrides_.erase(overrides_.begin() + static_cast<long>(i));
      return;
    }
}

void InputState::beginFrame(float dt) {
  prev_ = now_;
  // Must come before the axes below, which read now_ through held.
  now_ = raw_ | pressedSinceFrame_;
  pressedSinceFrame_.reset();
  mouse_[0] = pendingMouse_[0];
  mouse_[1] = pendingMouse_[1];
  pendingMouse_[0] = pendingMouse_[1] = 0;
  scroll_ = pendingScroll_;
  pendingScroll_ = 0;
  for (size_t i = 0; i < axes_.size(); ++i) {
    float target = axisRaw(axes_[i].name);
    float& v = axisValues_[i];
    if (target != 0) {
      // With snap, a reversal starts from the centre: at 0.6 with target -1, rate 3 and dt 0.1, v
      // goes to 0 and then to -0.3. Without it v would be 0.3.
      if (axes_[i].snap && v * target < 0) v = 0;
      v = mathf::moveToward(v, target, axes_[i].sensitivity * dt);
    } else {
      v = mathf::moveToward(v, 0.0f, axes_[i].gravity * dt);
    }
  }
}

bool InputState::held(Key k) const {
  return k != Key::None && k < Key::Count && now_[static_cast<size_t>(k)];
}
bool InputState::wentDown(Key k) const {
  auto i = static_cast<size_t>(k);
  return k != Key::None && k < Key::Count && now_[i] && !prev_[i];
}
bool InputState::wentUp(Key k) const {
  auto i = static_cast<size_t>(k);
  return k != Key::None && k < Key::Count && !now_[i] && prev_[i];
}

float InputState::axisRaw(std::string_view name) const {
  for (auto& o : overrides_)
    if (o.name == name) return o.value;
  if (name == "Mouse X") return mouse_[0];
  if (name == "Mouse Y") return mouse_[1];
  if (name == "Mouse ScrollWheel") return scroll_;
  for (auto& a : axes_)
    if (a.name == name) {
      float v = 0;
      if (held(a.positive) || held(a.altPositive)) v += 1;
      if (held(a.negative) || held(a.altNegative)) v -= 1;
      return v;
    }
  return 0;
}

float InputState::axis(std::string_view name) const {
  // The override is returned unsmoothed, while beginFrame moves the stored value towards it. Once
  // cleared, the axis goes on from that stored value.
  for (auto& o : overrides_)
    if (o.name == name) return o.value;
  for (size_t i = 0; i < axes_.size(); ++i)
    if (axes_[i].name == name) return axisValues_[i];
  // The mouse axes are not in axes_, so they get their raw value here.
  return axisRaw(name);
}
