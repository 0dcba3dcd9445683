// The forklift's fork and mast on the physics step, and the moving platform's trips and pauses.
#include <gtest/gtest.h>

#include "core/Log.h"
#include "core/Time.h"
#include "engine/GameFixture.h"
#include "machines/ForkController.h"
#include "machines/MovingPlatform.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace {

constexpr float kStep = Time::kPhysicsStep;

class ForkAndPlatformTest : public GameFixture {
 protected:
  // Frames of one physics step each.
  void steps(int n) { frames(n, kStep); }
  void hold(Key k, bool down = true) { game_->input().setKey(k, down); }

  // Fork from 0 to 2; the mast from 0 to 1, following once the fork is above 1 (world; the truck
  // stands at the origin). speedTranslate 5: 0.1 a step.
  ForkController* rigFork() {
    Node* truck = scene_->createNode("Forklift");
    auto* f = truck->addComponent<ForkController>();
    auto child = [&](const char* name, Vec3 at) {
      Node* n = scene_->createNode(name, truck);
      n->setLocalPosition(at);
      return n;
    };
    f->mast = child("Mast", {0, 0, 0.7f});  // depth not the marker's: forced to 0.4
    f->fork = child("Fork", {0, 0, 1});
    f->pos1 = child("Pos1", {0, 0, 0});
    f->pos2 = child("Pos2", {0, 2, 0});
    f->mastPos = child("MastPos", {0, 1, 0.4f});
    f->_forkSlide = scene_->createNode("Slider")->addComponent<Slider>();
    f->_forkSlide->minValue = -1;
    f->speedTranslate = 5;
    return f;
  }
};

TEST_F(ForkAndPlatformTest, TheSliderOverridesTheKeysOnlyAtItsEndsAndCentre) {
  struct Case {
    const char* name;
    float slider;
    bool pageUp, pageDown;
    float forkY;  // after one step from 0.5
  };
  const Case cases[] = {
      {"1 lifts whatever the keys", 1, false, true, 0.6f},
      {"-1 lowers whatever the keys", -1, true, false, 0.4f},
      {"0 holds even with a key", 0, true, false, 0.5f},
      {"0 holds with the other key", 0, false, true, 0.5f},
      {"between: Page Up lifts", 0.5f, true, false, 0.6f},
      {"between: Page Down lowers", -0.25f, false, true, 0.4f},
      {"between: both cancel", 0.5f, true, true, 0.5f},
      {"between: no key holds", 0.5f, false, false, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ForkController* f = rigFork();
    f->fork->setLocalPosition({0, 0.5f, 1});
    start();
    f->_forkSlide->value = c.slider;
    hold(Key::PageUp, c.pageUp);
    hold(Key::PageDown, c.pageDown);
    steps(1);
    EXPECT_NEAR(f->fork->localPosition().y, c.forkY, 1e-5f);
    EXPECT_EQ(f->fork->localPosition().z, 1);
  }
}

TEST_F(ForkAndPlatformTest, TheMastFollowsAboveTheMarkerAndKeepsItsDepth) {
  ForkController* f = rigFork();
  start();
  f->_forkSlide->value = 1;
  steps(1);
  EXPECT_EQ(f->mast->localPosition().z, 0.4f);  // the marker's, whatever the scene said
  steps(9);                                     // fork at 1.0: not above, the mast stays
  EXPECT_NEAR(f->fork->localPosition().y, 1, 1e-5f);
  EXPECT_EQ(f->mast->localPosition().y, 0);
  f->fork->setLocalPosition({0, 1, 1});  // exactly equal heights: cleared
  steps(1);
  EXPECT_FALSE(f->mastMoveTrue);
  EXPECT_EQ(f->mast->localPosition().y, 0);
  steps(1);  // 1.1 >= 1: the mast rides along from this step
  EXPECT_TRUE(f->mastMoveTrue);
  EXPECT_NEAR(f->mast->localPosition().y, 0.1f, 1e-5f);
  steps(20);  // the fork stops at 2 (at most a step beyond between steps), the mast at 1
  EXPECT_LE(f->fork->localPosition().y, 2.1f + 1e-5f);
  EXPECT_NEAR(f->mast->localPosition().y, 1, 0.1f + 1e-5f);
  f->_forkSlide->value = 0;
  steps(1);  // the clamps bring both back onto their limits
  EXPECT_NEAR(f->fork->localPosition().y, 2, 1e-5f);
  EXPECT_NEAR(f->mast->localPosition().y, 1, 1e-5f);
  f->_forkSlide->value = -1;
  steps(12);  // back below the marker: the mast stops following and stays where it was
  EXPECT_FALSE(f->mastMoveTrue);
  const float mastLeft = f->mast->localPosition().y;
  steps(3);
  EXPECT_EQ(f->mast->localPosition().y, mastLeft);
  EXPECT_LT(f->fork->localPosition().y, 1);
}

class PlatformTest : public ForkAndPlatformTest {
 protected:
  // Start marker at x 0, end at x 1; speed 5 (0.1 a step); pause 0.04 s = two steps.
  MovingPlatform* rigPlatform(float startX = 0, float endX = 1) {
    Node* deck = scene_->createNode("Deck");
    deck->setPosition({startX, 0, 0});
    auto* body = deck->addComponent<RigidBody>();
    body->isKinematic = true;
    deck->addComponent<BoxCollider>();
    auto* p = scene_->createNode("Mover")->addComponent<MovingPlatform>();
    p->platform = body;
    p->startPos = scene_->createNode("Start");
    p->startPos->setPosition({0, 0, 0});
    p->endPos = scene_->createNode("End");
    p->endPos->setPosition({endX, 0, 0});
    p->platformSpeed = 5;
    p->timerDown = 2 * kStep;
    return p;
  }
};

TEST_F(PlatformTest, ItWaitsUntilThePauseFallsBelowZeroThenTravels) {
  MovingPlatform* p = rigPlatform();
  start();
  EXPECT_EQ(p->timerDownConst, 2 * kStep);
  steps(2);  // the pause reaches 0 exactly: not enough
  EXPECT_FALSE(p->isMoved);
  EXPECT_NEAR(p->timerDown, 0, 1e-6f);
  steps(1);  // below zero: off to the end marker, the pause reset
  EXPECT_TRUE(p->isMoved);
  EXPECT_EQ(p->destination, p->endPos);
  EXPECT_EQ(p->timerDown, p->timerDownConst);
  EXPECT_NEAR(p->direction.x, 1, 1e-6f);
  steps(1);
  EXPECT_NEAR(p->platform->node().position().x, 0.1f, 1e-4f);
  // No pause counted while travelling.
  steps(5);
  EXPECT_EQ(p->timerDown, p->timerDownConst);
  steps(4);  // at the end: the step that reaches it counts as arrived, so it waits there
  EXPECT_NEAR(p->platform->node().position().x, 1, 1e-4f);
  EXPECT_FALSE(p->isMoved);
  steps(12);
  EXPECT_NEAR(p->platform->node().position().x, 0, 0.1f + 1e-4f);
  EXPECT_FALSE(p->isMoved);
  EXPECT_EQ(p->destination, p->startPos);
}

TEST_F(PlatformTest, OneNotStartingAtItsStartMarkerNeverMoves) {
  MovingPlatform* p = rigPlatform(0.5f);
  start();
  steps(30);
  EXPECT_FALSE(p->isMoved);
  EXPECT_EQ(p->timerDown, p->timerDownConst);
  EXPECT_EQ(p->platform->node().position().x, 0.5f);
}

TEST_F(PlatformTest, EqualMarkersAreLoggedOnceAndTheDeckStaysPut) {
  MovingPlatform* p = rigPlatform(0, 0);
  start();
  steps(50);
  const Vec3 at = p->platform->node().position();
  EXPECT_EQ(at.x, 0);
  EXPECT_EQ(at.y, 0);
  EXPECT_EQ(at.z, 0);
  int warnings = 0;
  for (const std::string& line : Log::lines())
    warnings += line.find("startPos and endPos are in one place") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

}  // namespace
