// The level service of the running game: the current level by the active scene, refusing names
// outside the list, loading a level, and the level-select screen built from the progress.
#include <fstream>

#include "core/Log.h"
#include "engine/GameFixture.h"
#include "engine/levels/LevelSelectScreen.h"
#include "engine/levels/LevelService.h"
#include "engine/ui/UiSystem.h"
#include "platform/ui.h"

// Drives the game's own level service and the real select screen. The ASSERTs in load and click
// end only the helper, so the test itself goes on after one fails.
class LevelServiceTest : public GameFixture {
 protected:
  LevelService& levels() { return game_->levels(); }
  void load(const std::string& scene) {
    LoadErrors errors;
    ASSERT_TRUE(game_->loadSceneNow(scene, errors)) << (errors.empty() ? "" : errors[0].text());
  }
  // Presses and releases at the button's place on the screen, with a frame after each, so the
  // click takes the way of a real pointer.
  void click(const std::string& path) {
    Node* n = game_->scene()->find(path);
    ASSERT_NE(n, nullptr) << path;
    auto& ui = game_->scene()->impl().system<UiSystem>();
    Vec2 at;
    ASSERT_TRUE(ui.screenCenterOf(*n, at));
    ui.pointerDown(0, at);
    frames(1);
    // The system is looked up again because a frame has passed: if the scene was replaced, the
    // reference taken above belongs to a scene that is gone.
    game_->scene()->impl().system<UiSystem>().pointerUp(0, at);
    frames(1);
  }
  std::string text(const std::string& path) {
    Node* n = game_->scene()->find(path);
    // "(none)" sets a node that is absent or has no Text apart from a label that is there and
    // empty, which some checks below expect.
    return n && n->getComponent<Text>() ? n->getComponent<Text>()->text : "(none)";
  }
};

TEST_F(LevelServiceTest, TheCurrentLevelIsTheOneWhoseSceneIsActive) {
  ASSERT_EQ(&Levels::get(), &levels()) << "installed by the game";
  // The scene "sample" belongs to no level, so its level name is empty.
  const struct {
    const char* scene;
    const char* level;
  } cases[] = {{"counted-zones", "test-zones"}, {"Level Selects", "Level Select"}, {"sample", ""}};
  for (auto& c : cases) {
    load(c.scene);
    EXPECT_EQ(levels().currentLevelName(), c.level) << c.scene;
  }
  levels().loadLevel("test-cycle");
  // The load is only requested by loadLevel; the scene changes in the next frame.
  frames(1);
  EXPECT_EQ(game_->activeSceneName(), "delivery-cycle");
  EXPECT_EQ(levels().currentLevelName(), "test-cycle");
}

TEST_F(LevelServiceTest, NamesOutsideTheListAreLoggedAndChangeNothing) {
  load("goal-volume");
  Log::clear();
  levels().loadLevel("Level 9");
  levels().setCompleted("Level 9");
  levels().setBoolProperty("", "star_1", true);
  // A frame in which a load would happen if the unknown name had been let through.
  frames(1);
  EXPECT_EQ(game_->activeSceneName(), "goal-volume");
  EXPECT_FALSE(levels().isCompleted("Level 9"));
  EXPECT_FALSE(levels().boolProperty("", "star_1"));
  EXPECT_FALSE(std::filesystem::exists(levels().profile().path())) << "nothing written";
  // Three refused calls, one line for each.
  EXPECT_EQ(Log::lines().size(), 3u);
  EXPECT_TRUE(Log::contains("no level named \"Level 9\" in the level list"));
}

TEST_F(LevelServiceTest, LevelsUnlockWhenTheLevelNamedForThemIsCompleted) {
  EXPECT_TRUE(levels().isUnlocked("test-goal"));
  EXPECT_FALSE(levels().isUnlocked("test-zones"));
  // A name outside the list counts as locked.
  EXPECT_FALSE(levels().isUnlocked("nine"));
  levels().setCompleted("test-goal");
  EXPECT_TRUE(levels().isUnlocked("test-zones"));
  // Completing one level opens just those that name it: test-cycle is still shut after test-goal.
  EXPECT_FALSE(levels().isUnlocked("test-cycle"));
}

TEST_F(LevelServiceTest, TheSelectScreenShowsProgressAndLoadsOnlyOpenLevels) {
  // Progress comes before the load, because the screen is built from it. Stars 1 and 2 fill two of
  // the three places, and star 4 adds nothing, which gives "★★☆".
  levels().setCompleted("1");
  levels().setBoolProperty("1", "star_1", true);
  levels().setBoolProperty("1", "star_2", true);
  levels().setBoolProperty("1", "star_4", true);  // not after a gap
  load("Level Selects");
  frames(1);
  EXPECT_EQ(game_->scene()->find("Canvas/Levels/Level Select"), nullptr) << "not its own button";
  EXPECT_EQ(game_->scene()->find("Canvas/Levels/test-goal"), nullptr) << "listed: false";
  EXPECT_EQ(text("Canvas/Levels/1/Name"), "1 · Loading dock");
  EXPECT_EQ(text("Canvas/Levels/1/Task"), "One crate onto the dock");
  EXPECT_EQ(text("Canvas/Levels/1/Stars"), "★★☆");
  EXPECT_EQ(text("Canvas/Levels/1/Status"), "Completed");
  EXPECT_EQ(text("Canvas/Levels/2/Stars"), "☆☆☆");
  EXPECT_EQ(text("Canvas/Levels/serbest/Name"), "Free yard");
  EXPECT_EQ(text("Canvas/Levels/serbest/Stars"), "") << "the free yard gives no stars";
  EXPECT_EQ(text("Canvas/Levels/2/Status"), "");
  EXPECT_EQ(text("Canvas/Levels/3/Status"), "Locked");
  auto* screen = game_->scene()->find("Canvas/Levels")->getComponent<LevelSelectScreen>();
  // Compared with the screen's own colour fields, so a new palette in the scene needs no change
  // here.
  auto colour = [&](const char* level) {
    return game_->scene()
        ->find(std::string("Canvas/Levels/") + level)
        ->getComponent<Image>()
        ->color;
  };
  EXPECT_EQ(colour("1"), screen->completedColor);
  EXPECT_EQ(colour("2"), screen->openColor);
  EXPECT_EQ(colour("3"), screen->lockedColor);
  // Three in a row, left to right: the first row holds the list's first three.
  Node* one = game_->scene()->find("Canvas/Levels/1");
  Node* three = game_->scene()->find("Canvas/Levels/3");
  EXPECT_LT(one->position().x, three->position().x);
  EXPECT_FLOAT_EQ(one->position().y, three->position().y);

  // The locked button is tried first, while the select screen is still up. Once level 2 loads, the
  // screen and its nodes are gone, and the pointers taken above with them.
  click("Canvas/Levels/3");
  EXPECT_EQ(game_->activeSceneName(), "Level Selects") << "a locked level does not load";
  click("Canvas/Levels/2");
  EXPECT_EQ(game_->activeSceneName(), "2");
}

TEST_F(LevelServiceTest, AGameRefusesALevelListThatNamesNoSceneOfTheBuild) {
  // An assets folder with just a build list and a level list. Level A finds its scene and B does
  // not, so one error is expected.
  const auto assets = dir_ / "assets";
  std::filesystem::create_directories(assets);
  std::ofstream(assets / "build.yaml") << "scenes:\n  - {name: a, file: a.yaml}\n";
  std::ofstream(assets / "levels.yaml") << "levels:\n  - {name: A, scene: a}\n"
                                           "  - {name: B, scene: b}\n";
  // The constructor does not throw on a bad list; the game collects its errors for the caller to
  // ask for.
  Game other(Game::Options{assets.string(), (dir_ / "data").string(), 0, false});
  ASSERT_EQ(other.startupErrors().size(), 1u);
  EXPECT_NE(other.startupErrors()[0].message.find("\"B\": no scene named \"b\""), std::string::npos)
      << other.startupErrors()[0].text();
}
