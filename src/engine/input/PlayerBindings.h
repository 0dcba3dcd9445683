#pragma once
// The player's own keys, kept in the data folder (bindings.yaml) by the controls screen: only the
// actions the player changed, over the shipped layout.
//
//   keys: {onOffHook: Quote}      # key bindings by name
//   hotkeys: {Pause: P}           # on-screen buttons by the name the shipped file gives
//
// A file that names an unknown action or key, or gives a key another action or the game itself
// already uses, is damaged: it is set aside and the shipped layout stands.
#include <string>
#include <utility>
#include <vector>

#include "engine/input/Bindings.h"
#include "engine/loading/LoadError.h"

struct PlayerBindings {
  std::vector<std::pair<std::string, Key>> keys, hotkeys;  // in the order they were bound

  bool empty() const { return keys.empty() && hotkeys.empty(); }
  // Sets one action's key, replacing an earlier choice for it.
  void set(bool hotkey, const std::string& action, Key k);
};

// False with the problems in `errors` (FILE:LINE:COLUMN); `out` is written only on success.
bool parsePlayerBindings(const std::string& text, const std::string& file, const Bindings& shipped,
                         PlayerBindings& out, LoadErrors& errors);
// The shipped layout with the player's keys over it.
Bindings withPlayerKeys(const Bindings& shipped, const PlayerBindings& player);
std::string playerBindingsText(const PlayerBindings& player);
