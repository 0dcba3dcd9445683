#include "game/StoredSettings.h"

#include "core/Log.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace stored {

void restoreToggle(Toggle& toggle, const std::string& key) {
  Settings& s = Settings::get();
  if (s.getString(key, "true") == "true") {
    toggle.setIsOn(true);
    return;
  }
  if (s.getString(key, "false") == "false") toggle.setIsOn(false);
}

void storeToggle(const std::string& key, bool on) {
  Settings::get().setString(key, on ? "true" : "false");
}

bool timedMode() { return Settings::get().getString(kGameMode, "") == kTimeMode; }

int deliveries() { return Settings::get().getInt(kCounter, 0); }

int countDelivery() {
  Settings& s = Settings::get();
  // From the stored value, not a zone's copy of it: two zones counting in one physics step would
  // otherwise both write the same number and lose a delivery.
  const int count = s.getInt(kCounter, 0) + 1;
  s.setInt(kCounter, count);
  s.save();
  Log::info("Kargo Bırakıldı" + std::to_string(count));
  return count;
}

}  // namespace stored
