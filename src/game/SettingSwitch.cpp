/*
 * Links one toggle to one integer setting: onStart reads it into the toggle, Set writes it back
 * and saves.
 */
#include "game/SettingSwitch.h"

#include "core/Log.h"
#include "platform/settings.h"

void SettingSwitch::onStart() {
  if (key.empty()) {
    Log::warning("SettingSwitch on '" + node().name() +
                 "' names no settings entry: it keeps nothing");
    return;
  }
  // Done without notifying, so showing the stored state does not count as a change to store.
  if (toggle) toggle->setIsOnWithoutNotify(Settings::get().getInt(key, 0) == 1);
}

void SettingSwitch::Set(bool on) {
  if (key.empty()) return;
  Settings::get().setInt(key, on ? 1 : 0);
  Settings::get().save();
}

void SettingSwitch::describe(TypeInfo<SettingSwitch>& t) {
  t.field("toggle", &SettingSwitch::toggle);
  t.field("key", &SettingSwitch::key);
  t.method("Set", &SettingSwitch::Set);
}

REGISTER_COMPONENT(SettingSwitch)
