// The hook-depth read-out on the small crane: metres below the boom tip, rounded to the chosen
// digits, never negative, rewritten only when the shown value changes.
#include <cstdio>

#include "CraneRig.h"
#include "crane/HookDepthReadout.h"
#include "engine/CountingAllocator.h"

class HookDepthReadoutTest : public CraneRig {
 protected:
  void SetUp() override {
    CraneRig::SetUp();
    text_ = uiElement<Text>("HookDepth", {300, 20, 0});
    readout_ = scene_->createNode("HookDepthReadout")->addComponent<HookDepthReadout>();
    readout_->hook = hook_;
    readout_->boomTip = &tipBody_->node();
    readout_->text = text_;
  }
  // The stowed hook is kinematic and stays where it is put.
  void hangAt(float depth) {
    hook_->setPosition(tipBody_->node().position() - Vec3{0, depth, 0});
    frames(1);
  }

  Text* text_ = nullptr;
  HookDepthReadout* readout_ = nullptr;
};

TEST_F(HookDepthReadoutTest, ShowsRoundedMetresBelowTheTip) {
  start();
  frames(1);
  EXPECT_EQ(text_->text, "1.0 m") << "stowed one metre below the tip";

  const struct {
    int decimals;
    float depth;
    const char* shown;
  } rows[] = {{1, 12.34f, "12.3 m"},   {1, 12.36f, "12.4 m"}, {1, 0.04f, "0.0 m"},
              {1, -0.5f, "0.0 m"},     {0, 12.6f, "13 m"},    {2, 3.057f, "3.06 m"},
              {3, 0.0421f, "0.042 m"}, {2, 7, "7.00 m"}};
  for (auto& r : rows) {
    SCOPED_TRACE(r.shown);
    readout_->decimals = r.decimals;
    hangAt(r.depth);
    EXPECT_EQ(text_->text, r.shown);
  }
}

TEST_F(HookDepthReadoutTest, RewritesOnlyWhenTheShownValueChanges) {
  // Depths that keep the hook clear of the ground (the tip is 3 m up).
  start();
  hangAt(2.34f);
  frames(30);  // warm up
  ASSERT_EQ(text_->text, "2.3 m");
  text_->text = "by hand";
  {
    counting_allocator::Scope scope;
    hangAt(2.31f);
    hangAt(2.27f);
    EXPECT_EQ(scope.allocations(), 0u);
  }
  EXPECT_EQ(text_->text, "by hand") << "still 2.3 when rounded";
  hangAt(2.46f);
  EXPECT_EQ(text_->text, "2.5 m");
  text_->text = "by hand";
  readout_->decimals = 2;
  frames(1);
  EXPECT_EQ(text_->text, "2.46 m") << "more digits is a new shown value";
}

TEST_F(HookDepthReadoutTest, FollowsTheHookPaidOutOnItsRope) {
  start();
  frames(1);
  releaseByKey();
  crane_->halatindirac();
  frames(90);
  crane_->halatindiracdur();
  frames(30);
  const float depth = tipBody_->node().position().y - hook_->position().y;
  ASSERT_GT(depth, 2);
  char want[32];
  std::snprintf(want, sizeof want, "%.1f m", static_cast<double>(depth));
  EXPECT_EQ(text_->text, want);
}

TEST_F(HookDepthReadoutTest, WithoutAHookLogsOnce) {
  readout_->hook = nullptr;
  text_->text = "unset";
  start();
  Log::clear();
  frames(5);
  int errors = 0;
  for (const std::string& l : Log::lines()) errors += l.find("HookDepthReadout") != l.npos;
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(text_->text, "unset");
}
