// The main menu (mode choice, panels, graphics preset), the link buttons, and the end-of-level
// operations of win on the real goal-volume level.
#include "GameRig.h"
#include "engine/levels/LevelService.h"
#include "game/MenuManager.h"
#include "game/Open_Url.h"
#include "game/win.h"

// Drives MenuManager and Open_Url in scenes built by code, and win in the goal-volume scene loaded
// from the build, by calling directly the methods that buttons would call. Results are read back
// from what the game keeps: settings, level properties, quality level, opened addresses and the
// active scene. A scene change asked for by such a call is seen only after a further frame, so the
// tests run frames(1) before they look at the scene name.
class MenuAndLevelEndTest : public GameRig {
 protected:
  MenuManager* menu() {
    auto* m = scene_->createNode("Menu")->addComponent<MenuManager>();
    m->MenuPanel = canvas()->addComponent<Animator>();
    m->txtGraphics = text("Quality");
    m->chkSoundT = toggle("Sound", true);
    m->chkMusicT = toggle("Music", true);
    return m;
  }
  // Replaces the running scene at once, so tests using it never call start(). The load is checked
  // with EXPECT because ASSERT cannot be used in a function that returns a value.
  win* goal() {
    LoadErrors errors;
    EXPECT_TRUE(game_->loadSceneNow("goal-volume", errors));
    return game_->scene()->find("Goal")->getComponent<win>();
  }
  LevelService& levels() { return game_->levels(); }
};

TEST_F(MenuAndLevelEndTest, SwitchToSelectionStoresTheModeExactlyAndOpensIndexOne) {
  // A different mode is stored first, so the later read can only match if SwitchToSelection wrote
  // the new one.
  settings().setString("GameMode", "FreeMode");
  MenuManager* m = menu();
  start();
  frames(1);
  m->SwitchToSelection("TimeMode");
  EXPECT_EQ(settings().getString("GameMode"), "TimeMode");
  frames(1);
  EXPECT_EQ(game_->activeSceneIndex(), 1);
  EXPECT_EQ(game_->activeSceneName(), "Level Selects");
}

TEST_F(MenuAndLevelEndTest, PanelParametersAreSetAndClearedByName) {
  MenuManager* m = menu();
  start();
  frames(1);
  m->PlayGame_btn();
  m->Back_btn("Settings");
  EXPECT_TRUE(m->MenuPanel->getBool("Play")) << "only the named parameter is cleared";
  m->Settings_btn();
  m->Back_btn("Settings");
  EXPECT_FALSE(m->MenuPanel->getBool("Settings"));
  m->Back_btn("Play");
  EXPECT_FALSE(m->MenuPanel->getBool("Play"));
}

TEST_F(MenuAndLevelEndTest, ChangeGraphicsStepsWithinThePresetsAndAlwaysShowsTheName) {
  std::vector<bool> applied;
  game_->qualityChanged = [&](int, bool expensive) { applied.push_back(expensive); };
  MenuManager* m = menu();
  start();
  frames(1);
  EXPECT_EQ(m->txtGraphics->text, "High") << "the build's default preset";
  // From is an index into the presets, 0 Minimal to 5 Maximum. Up from 3 gives 4, Very High; up
  // from 5 and down from 0 stay at the ends. The word must match exactly: "Up" from 2 leaves
  // Medium, yet the name is still written over "stale".
  const struct {
    int from;
    const char* set;
    const char* shown;
  } cases[] = {{3, "up", "Very High"}, {5, "up", "Maximum"}, {1, "down", "Minimal"},
               {0, "down", "Minimal"}, {2, "Up", "Medium"},  {4, "sideways", "Very High"}};
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.set) + " from " + std::to_string(c.from));
    game_->setQualityLevel(c.from, true);
    m->txtGraphics->text = "stale";
    // Setting the starting level above may itself report a change, marked expensive; dropping it
    // leaves only what ChangeGraphics causes.
    applied.clear();
    m->ChangeGraphics(c.set);
    EXPECT_EQ(m->txtGraphics->text, c.shown);
    for (bool expensive : applied) EXPECT_FALSE(expensive) << "costly changes wait";
  }
  // There are six presets, so 6 and -1 lie just outside the range and give an empty name.
  EXPECT_EQ(m->GetQualityName(6), "");
  EXPECT_EQ(m->GetQualityName(-1), "");
}

TEST_F(MenuAndLevelEndTest, LinksOpenOnlyTheBuildsAddresses) {
  auto* links = scene_->createNode("Links")->addComponent<Open_Url>();
  start();
  links->yonlendir_Rate();
  links->yonlendir_Promo6();
  links->yonlendir_MoreGame();
  links->yonlendir_Promo3();
  // The rate address is expected twice because yonlendir_Promo6 opens the same link as
  // yonlendir_Rate.
  const std::vector<std::string> want = {
      game_->buildSetting("links.rate"), game_->buildSetting("links.rate"),
      game_->buildSetting("links.more_games"), game_->buildSetting("links.promo3")};
  EXPECT_EQ(game_->openedUrls(), want);
  for (auto& url : want) EXPECT_FALSE(url.empty());

  game_->openUrl("https://example.invalid/not-ours; rm -rf ~");
  EXPECT_EQ(game_->openedUrls().size(), 4u) << "an address outside the build is refused";
}

TEST_F(MenuAndLevelEndTest, ExecuteRecordsStarsAndCompletionThenGoesToLevelSelection) {
  // The order matters: three stars without completion, then completion with one star, then
  // neither. What the first two plays recorded must still stand after the third.
  const struct {
    int stars;
    bool complete;
  } plays[] = {{3, false}, {1, true}, {0, false}};
  win* w = goal();
  for (auto& p : plays) {
    w->starsCount = p.stars;
    w->completeLevel = p.complete;
    w->Execute();
    frames(1);
    EXPECT_EQ(game_->activeSceneName(), "Level Selects");
    LoadErrors errors;
    ASSERT_TRUE(game_->loadSceneNow("goal-volume", errors));
    // The reload built a new scene, so the component has to be fetched again before the next row
    // uses it.
    w = game_->scene()->find("Goal")->getComponent<win>();
  }
  // Properties are only ever set: the later single star leaves the earlier three.
  for (int n = 1; n <= 3; ++n)
    EXPECT_TRUE(levels().boolProperty("test-goal", "star_" + std::to_string(n)));
  EXPECT_FALSE(levels().boolProperty("test-goal", "star_4"));
  EXPECT_TRUE(levels().isCompleted("test-goal"));
}

TEST_F(MenuAndLevelEndTest, CompletionWaitsForCompleteLevel) {
  win* w = goal();
  w->starsCount = 2;
  w->completeLevel = false;
  w->Execute();
  EXPECT_TRUE(levels().boolProperty("test-goal", "star_2"));
  EXPECT_FALSE(levels().isCompleted("test-goal"));
}

TEST_F(MenuAndLevelEndTest, SkippingMarksTheLevelCompletedWithoutStars) {
  win* w = goal();
  // Stars are set on purpose: levelatla must complete the level without recording them, unlike
  // Execute.
  w->starsCount = 3;
  w->levelatla();
  EXPECT_TRUE(levels().isCompleted("test-goal"));
  EXPECT_FALSE(levels().boolProperty("test-goal", "star_1"));
  frames(1);
  EXPECT_EQ(game_->activeSceneName(), "Level Selects");
}

TEST_F(MenuAndLevelEndTest, EndOfLevelButtons) {
  std::vector<std::pair<int, bool>> quality;
  game_->qualityChanged = [&](int i, bool expensive) { quality.push_back({i, expensive}); };
  win* w = goal();
  w->dusuk();
  EXPECT_EQ(game_->qualityNames()[game_->qualityLevel()], "Minimal");
  w->orta();
  EXPECT_EQ(game_->qualityNames()[game_->qualityLevel()], "Medium");
  w->yuksek();
  EXPECT_EQ(game_->qualityNames()[game_->qualityLevel()], "High");
  // These buttons apply presets 0, 2 and 3 with the expensive flag true, where the menu's
  // ChangeGraphics passes false.
  EXPECT_EQ(quality, (std::vector<std::pair<int, bool>>{{0, true}, {2, true}, {3, true}}));

  // Stored first so that its absence afterwards proves sayacsil removed the key.
  settings().setInt("sayi", 2);
  w->sayacsil();
  EXPECT_FALSE(settings().has("sayi"));
  w->rateus();
  w->moreoyun();
  EXPECT_EQ(game_->openedUrls(),
            (std::vector<std::string>{game_->buildSetting("links.rate"),
                                      game_->buildSetting("links.more_games")}));

  w->tekrargame();
  frames(1);
  EXPECT_EQ(game_->activeSceneName(), "goal-volume");
  EXPECT_NE(game_->scene()->find("Goal")->getComponent<win>(), w) << "loaded afresh";
  game_->scene()->find("Goal")->getComponent<win>()->home();
  frames(1);
  EXPECT_EQ(game_->activeSceneName(), "Giris");
}
