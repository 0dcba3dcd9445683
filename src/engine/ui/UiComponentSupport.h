#pragma once
// Shared by the interface components: their system and the fields every one of them registers.
#include "engine/scene/SceneImpl.h"
#include "engine/ui/UiSystem.h"
#include "platform/registry.h"
#include "platform/ui.h"

inline UiSystem& uiOf(const Component& c) { return c.scene().impl().system<UiSystem>(); }
// Null while the scene has no interface yet (or is being torn down past it).
inline UiSystem* findUiOf(const Component& c) { return c.scene().impl().findSystem<UiSystem>(); }

template <class T>
void describeGraphic(TypeInfo<T>& t) {
  t.field("color", &Graphic::color);
  t.field("raycastTarget", &Graphic::raycastTarget);
  describeEnabledProperty(t);
}
