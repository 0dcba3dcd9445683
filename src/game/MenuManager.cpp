/*
 * Drives the main menu from button and toggle callbacks. Panels open and close through booleans on
 * the MenuPanel animator, sound and music go to the stored settings, and the quality preset lives
 * in the app. onStart brings the toggles and the quality text in line with the current state.
 */
#include "game/MenuManager.h"

#include "game/StoredSettings.h"
#include "platform/app.h"
#include "platform/settings.h"

void MenuManager::onStart() {
  Ref<MenuManager> self(this);
  chkSoundT->addListener([self](bool on) {
    if (MenuManager* m = self.get()) m->ToggleSound(on);
  });
  chkMusicT->addListener([self](bool on) {
    if (MenuManager* m = self.get()) m->ToggleMusic(on);
  });
  stored::restoreToggle(*chkSoundT, stored::kSounds);
  stored::restoreToggle(*chkMusicT, stored::kMusic);
  showQuality();
}

void MenuManager::PlayGame_btn() { MenuPanel->setBool("Play", true); }
void MenuManager::Settings_btn() { MenuPanel->setBool("Settings", true); }
// The argument names the animator boolean to clear: "Play" or "Settings" undoes the matching
// button.
void MenuManager::Back_btn(std::string back) { MenuPanel->setBool(back, false); }

void MenuManager::SwitchToSelection(std::string GameMode) {
  // Stored before the load is requested, so the next scene can read the chosen mode.
  Settings::get().setString(stored::kGameMode, GameMode);
  App::get().loadScene(1);
}

void MenuManager::ToggleSound(bool chkSound) { stored::storeToggle(stored::kSounds, chkSound); }
void MenuManager::ToggleMusic(bool chkMusic) { stored::storeToggle(stored::kMusic, chkMusic); }

void MenuManager::ChangeGraphics(std::string GraphicsSet) {
  if (GraphicsSet == "up")
    App::get().increaseQualityLevel(false);
  else if (GraphicsSet == "down")
    App::get().decreaseQualityLevel(false);
  // Reads the level back from the app instead of counting here, so the name shown is the one in
  // force even when a step changed nothing.
  showQuality();
}

std::string MenuManager::GetQualityName(int qualityNo) const {
  const auto& names = App::get().qualityNames();
  if (qualityNo < 0 || qualityNo >= static_cast<int>(names.size())) return {};
  return names[static_cast<size_t>(qualityNo)];
}

void MenuManager::showQuality() { txtGraphics->text = GetQualityName(App::get().qualityLevel()); }

void MenuManager::describe(TypeInfo<MenuManager>& t) {
  t.field("MenuPanel", &MenuManager::MenuPanel);
  t.field("txtGraphics", &MenuManager::txtGraphics);
  t.field("chkSoundT", &MenuManager::chkSoundT);
  t.field("chkMusicT", &MenuManager::chkMusicT);
  t.method("PlayGame_btn", &MenuManager::PlayGame_btn);
  t.method("Settings_btn", &MenuManager::Settings_btn);
  t.method("Back_btn", &MenuManager::Back_btn);
  t.method("SwitchToSelection", &MenuManager::SwitchToSelection);
  t.method("ToggleSound", &MenuManager::ToggleSound);
  t.method("ToggleMusic", &MenuManager::ToggleMusic);
  t.method("ChangeGraphics", &MenuManager::ChangeGraphics);
}

REGISTER_COMPONENT(MenuManager)
