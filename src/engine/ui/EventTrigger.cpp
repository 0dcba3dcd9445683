/*
 * Runs the registered calls of a pointer event and then its code listeners. The interface system
 * decides which event applies and enters through fire.
 */
#include "engine/ui/UiComponentSupport.h"

void EventTrigger::describe(TypeInfo<EventTrigger>& t) {
  t.field("pointerDown", &EventTrigger::pointerDown);
  t.field("pointerUp", &EventTrigger::pointerUp);
  t.field("beginDrag", &EventTrigger::beginDrag);
  t.field("drag", &EventTrigger::drag);
  describeEnabledProperty(t);
}

void EventTrigger::addListener(EventType type, std::function<void(const PointerEvent&)> f) {
  listeners_[static_cast<int>(type)].add(std::move(f));
}

void EventTrigger::fire(EventType type, const PointerEvent& e) {
  // The enum's number picks the list here and the slot in listeners_, so this order has to follow
  // that of EventType.
  std::vector<MethodCall>* lists[] = {&pointerDown, &pointerUp, &beginDrag, &drag};
  const std::vector<MethodCall>& calls = *lists[static_cast<int>(type)];
  // A call may destroy this trigger; what is left of the event is then dropped.
  for (size_t i = 0; i < calls.size() && !destroyed(); ++i) calls[i].invoke();
  if (!destroyed()) listeners_[static_cast<int>(type)].call(e);
}

REGISTER_COMPONENT(EventTrigger)
