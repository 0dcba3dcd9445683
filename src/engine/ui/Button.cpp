#include "engine/ui/UiComponentSupport.h"

void Button::describe(TypeInfo<Button>& t) {
  t.field("interactable", &Button::interactable);
  t.field("onClick", &Button::onClick);
  describeEnabledProperty(t);
}

void Button::click() {
  if (!interactable || !isActiveAndEnabled()) return;
  // A call may destroy this button; the rest of the click is then dropped.
  for (size_t i = 0; i < onClick.size() && !destroyed(); ++i) onClick[i].invoke();
  if (!destroyed()) listeners_.call();
}

REGISTER_COMPONENT(Button)
