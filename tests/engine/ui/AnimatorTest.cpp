// The animation controller shows and hides panels by its boolean parameters.
#include "UiFixture.h"

class AnimatorTest : public UiFixture {};

TEST_F(AnimatorTest, PanelsFollowTheirParameters) {
  Node* pause = element("Pause", {640, 360}, {400, 300});
  Node* hud = element("Hud", {640, 40}, {1280, 80});
  Node* settings = element("Settings", {640, 360}, {300, 200});
  auto* a = canvas_->addComponent<Animator>();
  a->parameterNames = {"Paused", "!Paused", "Paused", "Settings"};
  a->panels = {Ref<Node>(pause), Ref<Node>(hud), Ref<Node>(settings), Ref<Node>(settings)};
  frame();
  EXPECT_FALSE(pause->activeSelf());  // unset parameters read false
  EXPECT_TRUE(hud->activeSelf());
  EXPECT_FALSE(settings->activeSelf());

  a->setBool("Paused", true);  // at once, not a frame later
  EXPECT_TRUE(a->getBool("Paused"));
  EXPECT_TRUE(pause->activeSelf());
  EXPECT_FALSE(hud->activeSelf());
  EXPECT_FALSE(settings->activeSelf());  // needs both of its rules
  a->setBool("Settings", true);
  EXPECT_TRUE(settings->activeSelf());
  a->setBool("Paused", false);  // its last rule still holds, its first no longer
  EXPECT_FALSE(settings->activeSelf());
  EXPECT_TRUE(hud->activeSelf());
  a->setBool("Paused", true);

  pause->setActive(false);  // someone else hid it: the next frame puts it back
  frame();
  EXPECT_TRUE(pause->activeSelf());
}
