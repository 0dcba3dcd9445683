/*
 * Applies one stored show-or-hide choice to a list of nodes. onStart reads the choice, Toggle
 * flips and stores it, and both end in apply, which puts the nodes and the label in step with
 * hidden_.
 */
#include "game/ControlsVisibility.h"

#include "platform/settings.h"

void ControlsVisibility::onStart() {
  if (targets.empty()) {
    if (button) button->setActive(false);
    return;
  }
  hidden_ = Settings::get().getInt(kSettingKey, 0) == 1;
  apply();
}

void ControlsVisibility::Toggle() {
  // With no targets the stored choice stays as it was, so levels that do list some still find it.
  if (targets.empty()) return;
  hidden_ = !hidden_;
  Settings::get().setInt(kSettingKey, hidden_ ? 1 : 0);
  apply();
}

void ControlsVisibility::apply() {
  for (const Ref<Node>& t : targets)
    if (Node* n = t.get()) n->setActive(!hidden_);
  if (label) label->text = hidden_ ? "Show" : "Hide";
}

void ControlsVisibility::describe(TypeInfo<ControlsVisibility>& t) {
  t.field("targets", &ControlsVisibility::targets).optional();
  t.field("button", &ControlsVisibility::button).optional();
  t.field("label", &ControlsVisibility::label).optional();
  t.field("hidden", &ControlsVisibility::hidden_);
  t.method("Toggle", &ControlsVisibility::Toggle);
}

REGISTER_COMPONENT(ControlsVisibility)
