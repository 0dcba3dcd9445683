// Game state of a play: the delivered count, game over with the money, time scale, restart by
// button and by the R key, back to the menu, and the repeating log ticker.
#include <algorithm>

#include "GameRig.h"
#include "core/Log.h"
#include "game/counters.h"

class GameManagerTest : public GameRig {};

TEST_F(GameManagerTest, GameOverShowsTheCountAndTheMoneyAndStopsTime) {
  const struct {
    int deliveries, rate;
    const char* money;
  } cases[] = {{3, 10, "30"}, {0, 10, "0"}, {2, 25, "50"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.deliveries);
    newScene();
    GameManager* g = gameManager();
    g->moneyForOneCargo = c.rate;
    start();
    EXPECT_EQ(game_->timeScale(), 1);
    for (int i = 0; i < c.deliveries; ++i) g->AddCargo();
    EXPECT_EQ(g->cargo->text, c.deliveries ? std::to_string(c.deliveries) : "");
    for (int run = 0; run < 2; ++run) {  // the countdown calls it on every frame at zero
      g->GameOver();
      EXPECT_EQ(g->txtCollected->text, std::to_string(c.deliveries));
      EXPECT_EQ(g->txtMoney->text, c.money);
      EXPECT_TRUE(g->panelGameOver->activeSelf());
      EXPECT_EQ(game_->timeScale(), 0);
    }
  }
}

TEST_F(GameManagerTest, PauseAndMenuLeaveFrozenTimeAtNormalSpeed) {
  GameManager* g = gameManager();
  start();
  g->Pause();
  EXPECT_EQ(game_->timeScale(), 0);
  g->Unpause();
  EXPECT_EQ(game_->timeScale(), 1);
  g->GameWin();
  EXPECT_EQ(game_->timeScale(), 0);
  g->BackToMenu();
  EXPECT_EQ(game_->timeScale(), 1);
  frames(1);
  EXPECT_EQ(game_->activeSceneName(), "Giris");
  EXPECT_EQ(game_->activeSceneIndex(), 0);
  EXPECT_EQ(GameManager::Instance, nullptr) << "the menu has none";
  game_->quit();
  EXPECT_TRUE(game_->quitRequested());
}

TEST_F(GameManagerTest, RestartAndTheRKeyReloadTheLevelFresh) {
  // One scene of the build list (reloaded by its index) and one from a file outside it.
  for (const char* scene :
       {"goal-volume", CRANESIM_SOURCE_DIR "/tests/game/fixtures/restart.yaml"}) {
    SCOPED_TRACE(scene);
    LoadErrors errors;
    ASSERT_TRUE(game_->loadSceneNow(scene, errors));
    GameManager* first = GameManager::Instance;
    ASSERT_NE(first, nullptr);
    first->AddCargo();
    first->GameOver();
    first->Restart();
    frames(1);
    GameManager* second = GameManager::Instance;
    ASSERT_NE(second, first);
    EXPECT_EQ(second->CollectedCargo, 0);
    EXPECT_EQ(game_->timeScale(), 1);
    EXPECT_FALSE(second->panelGameOver->activeSelf());

    second->Pause();
    tap(Key::R);
    EXPECT_NE(GameManager::Instance, second);
    EXPECT_EQ(game_->timeScale(), 1) << "set by the new scene's GameManager";
  }
}

TEST_F(GameManagerTest, TickerLogsEveryThirdFrameAtPointFourSeconds) {
  scene_->createNode("Ticker")->addComponent<counters>();
  start();
  std::vector<int> logged;
  for (int frame = 1; frame <= 7; ++frame) {
    auto before = std::count(Log::lines().begin(), Log::lines().end(), "Timer is done");
    frames(1, 0.4f);
    if (std::count(Log::lines().begin(), Log::lines().end(), "Timer is done") > before)
      logged.push_back(frame);
  }
  EXPECT_EQ(logged, (std::vector<int>{3, 6}));
}
