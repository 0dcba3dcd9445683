/*
 * Counts deliveries, shows the result at game over, and starts and stops game time through the
 * app's time scale. GameOver, GameWin and Pause stop time through freeze, while Unpause, Restart
 * and BackToMenu set the scale back to 1. The sound and music toggles are restored from the stored
 * settings at creation, and later changes go back there through ToggleSound and ToggleMusic.
 */
#include "game/GameManager.h"

#include <string>

#include "game/SceneFlow.h"
#include "game/StoredSettings.h"
#include "platform/app.h"

void GameManager::onCreate() {
  Instance = this;
  // Listeners first, so restoring a toggle stores what it restored.
  Ref<GameManager> self(this);
  chkSoundT->addListener([self](bool on) {
    if (GameManager* g = self.get()) g->ToggleSound(on);
  });
  chkMusicT->addListener([self](bool on) {
    if (GameManager* g = self.get()) g->ToggleMusic(on);
  });
  stored::restoreToggle(*chkSoundT, stored::kSounds);
  stored::restoreToggle(*chkMusicT, stored::kMusic);
  // A scene reloaded while time was frozen would otherwise begin with it stopped.
  App::get().setTimeScale(1);
}

void GameManager::AddCargo() {
  ++CollectedCargo;
  cargo->text = std::to_string(CollectedCargo);
}

void GameManager::GameOver() {
  txtCollected->text = std::to_string(CollectedCargo);
  // With 10 per cargo, 3 deliveries show 30. Repeated calls write the same figures while the count
  // stands still.
  txtMoney->text = std::to_string(CollectedCargo * moneyForOneCargo);
  panelGameOver->setActive(true);
  freeze();
}

void GameManager::GameWin() { freeze(); }
void GameManager::Pause() { freeze(); }
// Sets 1 whatever stopped time, so a caller must know that the stop was its own; PausePanel keeps
// paused_ for this.
void GameManager::Unpause() { App::get().setTimeScale(1); }

void GameManager::freeze() {
  if (!leaving_) App::get().setTimeScale(0);
}

void GameManager::Restart() {
  leaving_ = true;
  App::get().setTimeScale(1);
  scene_flow::reloadActiveScene();
}

void GameManager::BackToMenu() {
  leaving_ = true;
  App::get().setTimeScale(1);
  App::get().loadScene(0);
}

void GameManager::QuitGame() { App::get().quit(); }

void GameManager::ToggleSound(bool chkSound) { stored::storeToggle(stored::kSounds, chkSound); }
void GameManager::ToggleMusic(bool chkMusic) { stored::storeToggle(stored::kMusic, chkMusic); }

void GameManager::describe(TypeInfo<GameManager>& t) {
  t.field("panelGameOver", &GameManager::panelGameOver);
  t.field("txtCollected", &GameManager::txtCollected);
  t.field("txtMoney", &GameManager::txtMoney);
  t.field("cargo", &GameManager::cargo);
  t.field("moneyForOneCargo", &GameManager::moneyForOneCargo);
  t.field("CollectedCargo", &GameManager::CollectedCargo);
  t.field("chkSoundT", &GameManager::chkSoundT);
  t.field("chkMusicT", &GameManager::chkMusicT);
  t.method("AddCargo", &GameManager::AddCargo);
  t.method("GameOver", &GameManager::GameOver);
  t.method("GameWin", &GameManager::GameWin);
  t.method("Pause", &GameManager::Pause);
  t.method("Unpause", &GameManager::Unpause);
  t.method("Restart", &GameManager::Restart);
  t.method("BackToMenu", &GameManager::BackToMenu);
  t.method("QuitGame", &GameManager::QuitGame);
  t.method("ToggleSound", &GameManager::ToggleSound);
  t.method("ToggleMusic", &GameManager::ToggleMusic);
}

REGISTER_COMPONENT(GameManager)
