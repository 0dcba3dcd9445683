#include "engine/input/KeyButton.h"

#include "engine/loop/Game.h"
#include "platform/app.h"

namespace {
InputState* gameInput() {
  Game* g = dynamic_cast<Game*>(&App::get());
  return g ? &g->input() : nullptr;
}
}  // namespace

Key KeyButton::resolved() const {
  if (binding.empty()) return key;
  const Input& in = Input::get();
  const Key mine = in.playerKey(binding);
  return mine != Key::None ? mine : in.layoutKey(binding);
}

void KeyButton::onPointerDown(const PointerEvent&) {
  InputState* in = gameInput();
  if (!in || down_ != Key::None) return;
  down_ = resolved();
  in->setKey(down_, true);
}

void KeyButton::onPointerUp(const PointerEvent&) {
  if (InputState* in = gameInput(); in && down_ != Key::None) in->setKey(down_, false);
  down_ = Key::None;
}

void KeyButton::onDestroy() {
  PointerEvent none{};
  onPointerUp(none);
}

void KeyButton::describe(TypeInfo<KeyButton>& t) {
  t.field("binding", &KeyButton::binding);
  t.field("key", &KeyButton::key);
}

REGISTER_COMPONENT(KeyButton)
