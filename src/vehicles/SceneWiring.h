#pragma once
// Checks that the references a scene must wire are there. Prefabs leave some of them to their
// instance, which the loader cannot hold them to; a behaviour missing one stays off instead of
// failing later.
#include <string_view>
#include <vector>

#include "platform/scene.h"

struct WiringItem {
  const char* name;
  bool present;
};

// True when every item is present; otherwise, when `report`, logs one error naming the missing
// ones ("Truck: CarControllerTruck needs rg, COM set by its scene").
bool checkWiring(const Component& self, std::string_view type, const std::vector<WiringItem>& items,
                 bool report = true);

// True when every element of a reference list is set.
template <class List>
bool allSet(const List& list) {
  for (const auto& r : list)
    if (!r) return false;
  return true;
}
