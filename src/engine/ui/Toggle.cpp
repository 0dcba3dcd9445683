/*
 * Holds an on/off state and mirrors it on an optional checkmark node. setIsOn notifies calls and
 * then listeners, while setIsOnWithoutNotify only stores and shows the state.
 */
#include "engine/ui/UiComponentSupport.h"

void Toggle::describe(TypeInfo<Toggle>& t) {
  t.field("isOn", &Toggle::isOn);
  t.field("interactable", &Toggle::interactable);
  t.field("onValueChanged", &Toggle::onValueChanged);
  t.field("checkmark", &Toggle::checkmark).optional();
  t.method("setIsOn", &Toggle::setIsOn);
  describeEnabledProperty(t);
}

void Toggle::onAttached() { uiOf(*this).add(this); }

void Toggle::onDetached() {
  if (UiSystem* ui = findUiOf(*this)) ui->remove(this);
}

void Toggle::showCheckmark() {
  if (Node* m = checkmark.get()) m->setActive(isOn);
}

void Toggle::setIsOnWithoutNotify(bool on) {
  isOn = on;
  showCheckmark();
}

void Toggle::setIsOn(bool on) {
  // Also ends the recursion when a call sets the state it was just told about.
  if (on == isOn) return;
  setIsOnWithoutNotify(on);
  for (size_t i = 0; i < onValueChanged.size() && !destroyed(); ++i) {
    const MethodCall& call = onValueChanged[i];
    // Passes on rather than isOn, so each call taking a bool hears of this change even if an
    // earlier one flipped the toggle again.
    if (call.method && call.method->arg == ArgKind::Bool)
      call.invoke(MethodArg{on});
    else
      call.invoke();
  }
  if (!destroyed()) listeners_.call(on);
}

REGISTER_COMPONENT(Toggle)
