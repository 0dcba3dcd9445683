/*
 * Registers the canvas's fields and keeps it enrolled with the scene's interface system while
 * attached, which makes it reachable by hit testing.
 */
#include "engine/ui/UiComponentSupport.h"

void Canvas::describe(TypeInfo<Canvas>& t) {
  t.field("referenceResolution", &Canvas::referenceResolution).unit("units");
  t.field("sortOrder", &Canvas::sortOrder);
  describeEnabledProperty(t);
}

void Canvas::onAttached() { uiOf(*this).add(this); }

void Canvas::onDetached() {
  if (UiSystem* ui = findUiOf(*this)) ui->remove(this);
}

REGISTER_COMPONENT(Canvas)
