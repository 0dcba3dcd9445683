/*
 * Gathers the names of all absent items first, so one log entry shows everything the scene still
 * has to set.
 */
#include "vehicles/SceneWiring.h"

#include <string>

#include "core/Log.h"

bool checkWiring(const Component& self, std::string_view type, const std::vector<WiringItem>& items,
                 bool report) {
  std::string missing;
  for (const WiringItem& i : items) {
    if (i.present) continue;
    if (!missing.empty()) missing += ", ";
    missing += i.name;
  }
  if (missing.empty()) return true;
  // Turning the report off silences only the log; the result is still false.
  if (report)
    Log::error(self.node().path() + ": " + std::string(type) + " needs " + missing +
               " set by its scene");
  return false;
}
