#pragma once
// The main menu: its panels, the sound and music toggles, the graphics quality preset, and the
// way into play (store the chosen game mode, load the selection scene).
#include <string>

#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/ui.h"

class MenuManager : public Behaviour {
 public:
  Ref<Animator> MenuPanel;  // boolean parameters "Play" and "Settings"
  Ref<Text> txtGraphics;    // name of the current quality preset
  Ref<Toggle> chkSoundT;
  Ref<Toggle> chkMusicT;

  void onStart() override;

  void PlayGame_btn();
  void Settings_btn();
  void Back_btn(std::string back);
  void SwitchToSelection(std::string GameMode);
  void ToggleSound(bool chkSound);
  void ToggleMusic(bool chkMusic);
  // "up" or "down" one preset (costly changes wait); any text refreshes the shown name.
  void ChangeGraphics(std::string GraphicsSet);
  // "" for an index outside the list.
  std::string GetQualityName(int qualityNo) const;

  static void describe(TypeInfo<MenuManager>& t);

 private:
  void showQuality();
};
