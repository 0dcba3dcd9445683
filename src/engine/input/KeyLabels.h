#pragma once
// What the controls do and what the keys are called, as a player reads them: the F1 help, the
// key badges on on-screen buttons and the README's controls table all take them from
// assets/bindings/labels.yaml.
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/loading/LoadError.h"
#include "platform/input.h"

class KeyLabels {
 public:
  // An axis, key binding or button hotkey in words; empty when the table has none.
  const std::string& action(const std::string& name) const;
  // The name a player sees for a key; its file name until a table is loaded.
  std::string_view key(Key k) const;

  // Reads `file` and holds it against the bindings file beside it: every action names an axis,
  // a key binding or a hotkey there, each of those has an action, and every key has a name.
  // False (and this table left as it was) with every problem found.
  bool load(const std::string& file, const std::string& bindingsFile, LoadErrors& errors);

 private:
  std::unordered_map<std::string, std::string> actions_;
  std::array<std::string, static_cast<size_t>(Key::Count)> keys_;
};
