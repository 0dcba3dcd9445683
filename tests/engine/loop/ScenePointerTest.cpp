// What a scene asked of the pointer ends with it: the next scene starts with the pointer free and
// shown unless it asks again.
#include "engine/GameFixture.h"
#include "engine/ui/UiSystem.h"

namespace {

class ScenePointerTest : public GameFixture {
 protected:
  void load(const char* scene) {
    LoadErrors errors;
    ASSERT_TRUE(game_->loadSceneNow(scene, errors)) << scene;
    frames(2);
  }
  // A click by path, the way a play presses.
  void click(const char* path) {
    Node* n = game_->scene()->find(path);
    ASSERT_NE(n, nullptr) << path;
    auto& ui = game_->scene()->impl().system<UiSystem>();
    Vec2 at;
    ASSERT_TRUE(ui.screenCenterOf(*n, at)) << path;
    ui.pointerDown(0, at);
    frames(1);
    ui.pointerUp(0, at);
    frames(3);
  }
  const InputState& in() { return game_->input(); }
};

TEST_F(ScenePointerTest, LeavingALevelByItsMenuButtonFreesThePointer) {
  load("1");
  ASSERT_EQ(in().pointerLock(), Input::PointerLock::Locked) << "the orbit camera holds it";
  ASSERT_FALSE(in().pointerVisible());
  click("Hud/Menu");
  ASSERT_EQ(game_->activeSceneName(), "Giris");
  EXPECT_EQ(in().pointerLock(), Input::PointerLock::None);
  EXPECT_TRUE(in().pointerVisible());
  // A scene that asks for the pointer still gets it, also when it is the same scene again.
  load("1");
  game_->reloadScene();
  frames(2);
  EXPECT_EQ(in().pointerLock(), Input::PointerLock::Locked);
  EXPECT_FALSE(in().pointerVisible());
}

}  // namespace
