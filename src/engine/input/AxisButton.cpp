#include "engine/input/AxisButton.h"

#include <vector>

#include "engine/loop/Game.h"
#include "platform/app.h"

namespace {
// The buttons held now, across the scene: few, so a plain list.
std::vector<AxisButton*>& heldButtons() {
  static std::vector<AxisButton*> held;
  return held;
}
unsigned pressCount = 0;

InputState* gameInput() {
  Game* g = dynamic_cast<Game*>(&App::get());
  return g ? &g->input() : nullptr;
}
}  // namespace

void AxisButton::onPointerDown(const PointerEvent&) {
  InputState* in = gameInput();
  if (!in || held_) return;
  held_ = true;
  order_ = ++pressCount;
  heldButtons().push_back(this);
  in->overrideAxis(axis, value);
}

void AxisButton::onPointerUp(const PointerEvent&) { release(); }
void AxisButton::onDestroy() { release(); }

void AxisButton::release() {
  if (!held_) return;
  held_ = false;
  auto& held = heldButtons();
  std::erase(held, this);
  InputState* in = gameInput();
  if (!in) return;
  // Another button still held on this axis takes it back; none: the keys and stick again.
  const AxisButton* last = nullptr;
  for (const AxisButton* b : held)
    if (b->axis == axis && (!last || b->order_ > last->order_)) last = b;
  if (last)
    in->overrideAxis(axis, last->value);
  else
    in->clearOverride(axis);
}

void AxisButton::describe(TypeInfo<AxisButton>& t) {
  t.field("axis", &AxisButton::axis);
  t.field("value", &AxisButton::value).range(-1, 1);
}

REGISTER_COMPONENT(AxisButton)
