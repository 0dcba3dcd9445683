#include "engine/desktop/DesktopInput.h"

#include "engine/desktop/InputRecorder.h"
#include "engine/loop/Game.h"
#include "engine/scene/SceneImpl.h"
#include "engine/ui/UiSystem.h"

DesktopInput::DesktopInput(Game& game, const Bindings& b, InputRecorder* recorder)
    : game_(game),
      recorder_(recorder),
      pad_(b),
      hotkeys_(b.hotkeys, game.labels()),
      controlsVersion_(game.controls().version()) {
  hotkeyPresses_.resize(b.hotkeys.size());
}

UiSystem* DesktopInput::ui() const {
  Scene* s = game_.scene();
  return s ? &s->impl().system<UiSystem>() : nullptr;
}

DesktopInput::WindowPointer DesktopInput::windowPointer() const {
  if (!mouse_.dragging()) return {};
  const Input& in = game_.input();
  return {in.pointerLock(), in.pointerVisible()};
}

void DesktopInput::apply(Key k) {
  size_t i = static_cast<size_t>(k);
  bool down = keyboard_[i] || pad_held_[i];
  if (down == given_[i]) return;
  given_[i] = down;
  game_.input().setKey(k, down);
  if (recorder_) recorder_->key(k, down);
}

void DesktopInput::key(Key k, bool down) {
  if (k == Key::None || k >= Key::Count) return;
  int h = hotkeys_.indexOf(k);
  if (h >= 0) {
    // A hotkey presses its element instead of reaching the game as a key; with no such element on
    // screen it is a plain key (Return chooses a level where there is no Play button).
    Press& p = hotkeyPresses_[size_t(h)];
    UiSystem* u = ui();
    const int id = HotkeyButtons::kFirstPointer + h;
    if (down && !p.element && u) {
      Node* e = hotkeys_.element(h);
      Vec2 at;
      if (e && e->activeInHierarchy() && u->screenCenterOf(*e, at)) {
        p = {e, e->path(), at};
        u->pointerDown(id, at);
        if (recorder_) recorder_->press(p.path, id);
        return;
      }
    } else if (!down && p.element) {
      if (u) u->pointerUp(id, p.at);
      if (recorder_) recorder_->unpress(p.path, id);
      p = {};
      return;
    } else if (p.element) {
      return;
    }
  }
  keyboard_[static_cast<size_t>(k)] = down;
  apply(k);
}

void DesktopInput::mouseButton(int button, bool down) {
  static const Key kButtons[] = {Key::MouseLeft, Key::MouseRight, Key::MouseMiddle};
  if (button < 0 || button > 2) return;
  keyboard_[static_cast<size_t>(kButtons[button])] = down;
  apply(kButtons[button]);
  mouse_.button(button, down, cursor_, *this);
}

void DesktopInput::cursor(Vec2 screen) {
  // Only a drag of the view turns the camera, as a finger's swipe would on a phone: moving to a
  // control or holding one leaves the view still.
  if (haveCursor_ && mouse_.dragging()) {
    // Screen y grows upward already, as "Mouse Y" does.
    float dx = (screen.x - cursor_.x) * kMouseSensitivity;
    float dy = (screen.y - cursor_.y) * kMouseSensitivity;
    if (dx != 0 || dy != 0) {
      game_.input().addMouseDelta(dx, dy);
      if (recorder_) recorder_->mouse(dx, dy);
    }
  }
  haveCursor_ = true;
  cursor_ = screen;
  mouse_.moved(screen, *this);
}

void DesktopInput::scroll(float notches) {
  float s = notches * kWheelStep;
  game_.input().addScroll(s);
  if (recorder_) recorder_->scroll(s);
}

void DesktopInput::gamepad(const GamepadState& s) { pad_.update(s, *this); }

void DesktopInput::padKey(Key k, bool down) {
  pad_held_[static_cast<size_t>(k)] = down;
  apply(k);
}

void DesktopInput::padAxis(const std::string& name, std::optional<float> value) {
  if (value)
    game_.input().overrideAxis(name, *value);
  else
    game_.input().clearOverride(name);
  if (recorder_) recorder_->axis(name, value);
}

bool DesktopInput::onInterface(Vec2 screen) const {
  UiSystem* u = ui();
  return u && u->hitTest(screen);
}

void DesktopInput::pointerDown(int id, Vec2 screen) {
  UiSystem* u = ui();
  if (!u) return;
  u->pointerDown(id, screen);
  if (!recorder_) return;
  // Recorded as a press of the element under the pointer (what a replay presses at its centre).
  Node* hit = u->hitTest(screen);
  if (pointerPaths_.size() <= size_t(id)) pointerPaths_.resize(size_t(id) + 1);
  pointerPaths_[size_t(id)] = hit ? hit->path() : std::string();
  if (hit) recorder_->press(pointerPaths_[size_t(id)], id);
}

void DesktopInput::pointerMove(int id, Vec2 screen) {
  if (UiSystem* u = ui()) u->pointerMove(id, screen);
}

void DesktopInput::pointerUp(int id, Vec2 screen) {
  if (UiSystem* u = ui()) u->pointerUp(id, screen);
  if (recorder_ && size_t(id) < pointerPaths_.size() && !pointerPaths_[size_t(id)].empty()) {
    recorder_->unpress(pointerPaths_[size_t(id)], id);
    pointerPaths_[size_t(id)].clear();
  }
}

void DesktopInput::releaseAll() {
  for (size_t i = 1; i < N; ++i)
    if (keyboard_[i]) key(static_cast<Key>(i), false);
  for (size_t h = 0; h < hotkeyPresses_.size(); ++h)
    if (hotkeyPresses_[h].element) key(hotkeys_.bindings()[h].key, false);
  pad_.releaseAll(*this);
  mouse_.release(*this);
}

void DesktopInput::beginFrame(float dt) {
  Scene* s = game_.scene();
  // Keys chosen on the controls screen: the buttons take their new hotkeys.
  if (game_.controls().version() != controlsVersion_) {
    controlsVersion_ = game_.controls().version();
    hotkeys_ = HotkeyButtons(game_.controls().bindings().hotkeys, game_.labels());
    hotkeyScene_ = nullptr;
  }
  if (s != hotkeyScene_ || ++sinceRefresh_ >= 60) {
    hotkeys_.refresh(s);
    hotkeyScene_ = s;
    sinceRefresh_ = 0;
  }
  if (recorder_) recorder_->frame(dt);
}
