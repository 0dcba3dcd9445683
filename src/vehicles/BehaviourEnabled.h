#pragma once
// The `enabled` switch of a behaviour as a property, so play scripts can read and set it.
#include "platform/registry.h"

template <class T>
void describeEnabled(TypeInfo<T>& t) {
  t.property(
      "enabled", [](T& c) { return Value{c.enabled()}; },
      [](T& c, const Value& v) {
        const bool* on = std::get_if<bool>(&v);
        if (on) c.setEnabled(*on);
        return on != nullptr;
      });
}
