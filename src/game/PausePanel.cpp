/*
 * Switches a level between playing and paused, by key or by calls to Show, Hide and Toggle.
 * paused_ records that this panel made the stop, and time, panel and pause button change along
 * with it.
 */
#include "game/PausePanel.h"

#include "game/GameManager.h"
#include "platform/app.h"

void PausePanel::onFrame() {
  const Input& in = Input::get();
  // Time stopped by anything else (game over, a win, a time-up menu): that panel owns the screen.
  if (!paused_ && App::get().timeScale() == 0) return;
  // One branch a frame, so Escape and the pause key pressed together toggle just once. pauseKey
  // only resumes, and Key::None turns it off.
  if (in.wentDown(Key::Escape)) {
    Toggle();
  } else if (paused_ && pauseKey != Key::None && in.wentDown(pauseKey)) {
    Hide();
  }
}

void PausePanel::Show() {
  if (paused_) return;
  paused_ = true;
  if (gameManager) gameManager->Pause();
  if (panel) panel->setActive(true);
  if (pauseButton) pauseButton->setActive(false);
}

void PausePanel::Hide() {
  // Without this check a stray Hide would restart time that game over or a win had stopped.
  if (!paused_) return;
  paused_ = false;
  if (gameManager) gameManager->Unpause();
  if (panel) panel->setActive(false);
  if (pauseButton) pauseButton->setActive(true);
}

void PausePanel::Toggle() {
  if (paused_)
    Hide();
  else
    Show();
}

void PausePanel::describe(TypeInfo<PausePanel>& t) {
  t.field("gameManager", &PausePanel::gameManager);
  t.field("panel", &PausePanel::panel);
  t.field("pauseButton", &PausePanel::pauseButton);
  t.field("pauseKey", &PausePanel::pauseKey);
  t.field("paused", &PausePanel::paused_);
  t.method("Show", &PausePanel::Show);
  t.method("Hide", &PausePanel::Hide);
  t.method("Toggle", &PausePanel::Toggle);
}

REGISTER_COMPONENT(PausePanel)
