/*
 * Keeps three layouts in step: the shipped one, the player's choices, and the two merged, which
 * the game uses. load reads the shipped file first, since the player's file is parsed against it.
 * A rebinding is checked against the merged layout, written to disk, and then taken into memory.
 * Each successful change raises the version.
 */
#include "engine/input/ControlsLayout.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/Log.h"
#include "engine/storage/AtomicFile.h"

bool ControlsLayout::load(const std::string& shippedFile, const std::string& playerFile,
                          LoadErrors& errors) {
  playerFile_ = playerFile;
  if (!loadBindings(shippedFile, shipped_, errors)) return false;
  player_ = {};
  std::string text, error;
  switch (AtomicFile::read(playerFile, text, error)) {
    case AtomicFile::ReadResult::Missing:
      break;
    case AtomicFile::ReadResult::Failed:
      Log::warning("your keys " + playerFile + " cannot be read (" + error +
                   "); the game's own keys stand");
      break;
    case AtomicFile::ReadResult::Read: {
      LoadErrors problems;
      PlayerBindings read;
      // Parsed into a local, so a damaged file leaves the player's choices empty instead of half
      // read. The failure branch takes the first problem, so a failed parse must have reported
      // one.
      if (parsePlayerBindings(text, playerFile, shipped_, read, problems))
        player_ = std::move(read);
      else
        AtomicFile::setAside(playerFile, "your keys", problems.front().text(),
                             "the game's own keys stand");
      break;
    }
  }
  merged_ = withPlayerKeys(shipped_, player_);
  ++version_;
  return true;
}

Key ControlsLayout::playerKey(std::string_view binding) const {
  for (const auto& [name, key] : player_.keys)
    if (name == binding) return key;
  return Key::None;
}

std::string ControlsLayout::rebind(const std::string& action, Key k) {
  const bool isKey = std::any_of(merged_.keys.begin(), merged_.keys.end(),
                                 [&](const NamedKey& n) { return n.name == action; });
  const bool isHotkey = std::any_of(merged_.hotkeys.begin(), merged_.hotkeys.end(),
                                    [&](const HotkeyBinding& h) { return h.element == action; });
  if (!isKey && !isHotkey) return "has no action '" + action + "' to go to";
  if (k == Key::None) return "is no key";
  // Passing the action itself allows its present key to be chosen again.
  if (std::string why = keyTaken(merged_, k, action); !why.empty()) return why;
  PlayerBindings next = player_;
  next.set(isHotkey, action, k);
  std::string why;
  // Saved before anything in memory changes: if the write fails, the keys in force and the version
  // stay as they were.
  if (!save(next, why)) return "could not be saved: " + why;
  player_ = std::move(next);
  merged_ = withPlayerKeys(shipped_, player_);
  ++version_;
  return "";
}

bool ControlsLayout::reset(std::string& why) {
  std::error_code ec;
  // A file that does not exist sets no error here, so a reset with no choices saved succeeds.
  std::filesystem::remove(playerFile_, ec);
  if (ec) {
    why = playerFile_ + ": " + ec.message();
    return false;
  }
  player_ = {};
  merged_ = shipped_;
  ++version_;
  return true;
}

bool ControlsLayout::save(const PlayerBindings& next, std::string& why) {
  if (playerFile_.empty()) return true;  // a layout with no data folder keeps its keys in memory
  return AtomicFile::write(playerFile_, playerBindingsText(next), why);
}
