#pragma once
// The paused screen of a level: the pause button (or Escape) stops game time through the level's
// GameManager, dims the view and shows the panel with resume, restart and menu; resume (the
// panel's button, Escape or the pause key again) brings the game back. The pause button hides
// while paused, so its key reaches the game and resumes here.
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/scene.h"

class GameManager;

class PausePanel : public Behaviour {
 public:
  Ref<GameManager> gameManager;
  Ref<Node> panel;        // the dimmed panel, hidden while playing
  Ref<Node> pauseButton;  // hidden while paused
  Key pauseKey = Key::Tab;

  void onFrame() override;

  void Show();
  void Hide();
  void Toggle();
  bool isPaused() const { return paused_; }

  static void describe(TypeInfo<PausePanel>& t);

 private:
  bool paused_ = false;
};
