// The star judge's rules on a small yard: a crate moved by setting its velocity (no gravity, so
// every change of speed is one the test makes), an outrigger node moved by hand.
#include <algorithm>

#include "GameRig.h"
#include "game/StarJudge.h"

namespace {
constexpr float kLift = 0.5f;  // m/s: a gentle lift and set-down

struct Play {
  const char* name;
  bool supportsFirst;  // the outrigger is out before the crate leaves the ground
  float jolt;          // m/s: one sudden change of the crate's speed while it is lifted
  float arrival;       // m/s: the crate's speed when the level is won
  int extraSteps;      // steps of waiting before the win (50 a second)
  bool takenAway;      // the zone removes the crate as it counts it
  int stars;
};
}  // namespace

class StarJudgeTest : public GameRig {
 protected:
  StarJudge* judge_ = nullptr;
  RigidBody* crate_ = nullptr;
  Node* support_ = nullptr;

  void build() {
    newScene();
    crate_ = body("Crate", "kargo", {0, 0.5f, 0});
    crate_->useGravity = false;
    support_ = scene_->createNode("Beam");
    judge_ = scene_->createNode("Judge")->addComponent<StarJudge>();
    judge_->loads = {crate_};
    judge_->parTime = 10;
    judge_->maxKnock = 1.5f;
    judge_->maxSetDownSpeed = 2;
    judge_->supports = {support_};
    judge_->supportTravel = 1;
    judge_->starsText = text("Stars");
    start();
    steps(1);
  }
  void setOutrigger() { support_->setLocalPosition({1.2f, 0, 0}); }
};

TEST_F(StarJudgeTest, EachRuleKeptEarnsOneStar) {
  const Play plays[] = {
      {"the job done well", true, 0, kLift, 0, false, 4},
      {"outrigger set after the lift", false, 0, kLift, 0, false, 3},
      {"a knock on the way", true, 3, kLift, 0, false, 3},
      {"let go above the target", true, 0, 4, 0, false, 3},
      {"let go, and taken away as it counts", true, 0, 4, 0, true, 3},
      {"over the par time", true, 0, kLift, 500, false, 3},
      {"everything wrong", false, 3, 4, 500, false, 1},
  };
  for (const Play& p : plays) {
    SCOPED_TRACE(p.name);
    build();
    if (p.supportsFirst) setOutrigger();
    crate_->velocity = {0, kLift, 0};
    steps(100);  // a metre up: well off the ground
    EXPECT_TRUE(judge_->lifted);
    if (!p.supportsFirst) setOutrigger();
    if (p.jolt > 0) {
      crate_->velocity = {p.jolt, kLift, 0};
      steps(1);
      crate_->velocity = {0, kLift, 0};
    }
    steps(p.extraSteps);
    // Speeding up gently, as a load let go falls: no one step is a knock.
    for (float v = kLift; v > -p.arrival; v -= 0.5f) {
      crate_->velocity = {0, std::max(v - 0.5f, -p.arrival), 0};
      steps(1);
    }
    if (p.takenAway) {
      scene_->destroy(&crate_->node());
      steps(1);
    }
    EXPECT_EQ(judge_->judge(), p.stars);
    EXPECT_EQ(judge_->maxStars(), 4);
    EXPECT_EQ(judge_->starsText->text, "Stars: " + std::to_string(p.stars) + " of 4");
  }
}

// A level that asks nothing but the finish: one star of one.
TEST_F(StarJudgeTest, RulesLeftOutAskNothing) {
  newScene();
  auto* j = scene_->createNode("Judge")->addComponent<StarJudge>();
  start();
  steps(10);
  EXPECT_EQ(j->judge(), 1);
  EXPECT_EQ(j->maxStars(), 1);
}
