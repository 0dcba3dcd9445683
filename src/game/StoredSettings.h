#pragma once
// The game's own entries of the settings store, and the rules that bind them: toggles stored as
// the texts "true" / "false", the timed mode chosen by the exact text "TimeMode", and the shared
// delivery counter that is on disk as soon as a delivery counts.
#include <string>

class Toggle;

namespace stored {
inline const std::string kSounds = "chkSounds";
inline const std::string kMusic = "chkMusic";
inline const std::string kGameMode = "GameMode";
inline const std::string kCounter = "sayi";
inline const std::string kTimeMode = "TimeMode";

// Turns the toggle on for "true" or an absent entry, off for "false"; any other text leaves it as
// the scene set it. A change notifies the toggle's listeners.
void restoreToggle(Toggle& toggle, const std::string& key);
// Stores "true" or "false".
void storeToggle(const std::string& key, bool on);
// "GameMode" is exactly "TimeMode".
bool timedMode();
// The shared delivery counter (0 when absent).
int deliveries();
// One counted delivery: stores the counter plus one, saves the store to disk at once, logs
// "Kargo Bırakıldı" followed by the new count, and returns it.
int countDelivery();
}  // namespace stored
