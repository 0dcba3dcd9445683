#pragma once
// The component's enabled flag as a play-script property (lights and cameras switch on and off
// through it).
#include "platform/registry.h"

template <class T>
void describeEnabledProperty(TypeInfo<T>& t) {
  t.property(
      "enabled", [](T& c) { return Value{c.enabled()}; },
      [](T& c, const Value& v) {
        const bool* on = std::get_if<bool>(&v);
        if (on) c.setEnabled(*on);
        return on != nullptr;
      });
}
