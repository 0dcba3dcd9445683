#pragma once
// The keys the game runs with: the shipped layout (assets/bindings/default.yaml) with the
// player's own choices over it (bindings.yaml in the data folder, written by the controls
// screen with the same crash-safe replace as the settings). The shipped file is never written;
// a reset removes the player's file.
#include <string>
#include <string_view>

#include "engine/input/Bindings.h"
#include "engine/input/PlayerBindings.h"
#include "engine/loading/LoadError.h"

class ControlsLayout {
 public:
  // False with the shipped file's problems in `errors`. A damaged player's file is set aside
  // with a warning in the log and the shipped keys stand.
  bool load(const std::string& shippedFile, const std::string& playerFile, LoadErrors& errors);

  // The layout in force.
  const Bindings& bindings() const { return merged_; }
  const Bindings& shipped() const { return shipped_; }
  const PlayerBindings& player() const { return player_; }
  // The key the player chose for a key binding, or None.
  Key playerKey(std::string_view binding) const;
  // Bumped on every change, so users of a copy know to take it again.
  unsigned version() const { return version_; }

  // Binds a key binding or a hotkey of the shipped layout to `k` and saves at once. "" when done;
  // else why not, said of the key ("is the key of 'onOffHook' already"), and nothing changes.
  std::string rebind(const std::string& action, Key k);
  // Back to the shipped keys; false with `why` when the player's file could not be removed.
  bool reset(std::string& why);

 private:
  bool save(const PlayerBindings& next, std::string& why);

  Bindings shipped_, merged_;
  PlayerBindings player_;
  std::string playerFile_;
  unsigned version_ = 0;
};
