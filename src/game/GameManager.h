#pragma once
// The state of one play of a level: delivered cargo, game over with the money earned, pause,
// restart and the level's sound and music toggles.
#include "core/Instance.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/ui.h"

class GameManager : public Behaviour, public SingleInstance<GameManager> {
 public:
  GameManager() : SingleInstance(this) {}

  Ref<Node> panelGameOver;    // hidden until game over
  Ref<Text> txtCollected;     // on the game-over panel
  Ref<Text> txtMoney;         // on the game-over panel
  Ref<Text> cargo;            // running count on the play screen
  int moneyForOneCargo = 10;  // money per delivered cargo
  int CollectedCargo = 0;
  Ref<Toggle> chkSoundT;
  Ref<Toggle> chkMusicT;

  void onCreate() override;

  void AddCargo();
  void GameOver();
  void GameWin();
  void Pause();
  void Unpause();
  void Restart();
  void BackToMenu();
  void QuitGame();
  void ToggleSound(bool chkSound);
  void ToggleMusic(bool chkMusic);

  static void describe(TypeInfo<GameManager>& t);

 private:
  // Stops game time unless the play is being left: the countdown keeps calling GameOver every
  // frame once it is at zero, and one of those calls can come after Restart or BackToMenu in the
  // same frame; freezing then would start the next scene with game time stopped.
  void freeze();
  bool leaving_ = false;  // Restart or BackToMenu asked for another scene
};
