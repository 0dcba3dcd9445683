// The crane truck's cab, turntable and boom are solid to what the crane handles: a block as heavy
// as the hook dropped on each part lands on it, and the hook paid out over the cab stops on its
// roof.
#include <cmath>
#include <string>

#include "crane/CraneController.h"
#include "engine/GameFixture.h"
#include "platform/physics.h"

namespace {
constexpr float kDt = 1.0f / 60;
constexpr float kBlock = 0.4f;       // m, edge of the dropped block
constexpr float kTolerance = 0.06f;  // m
}  // namespace

class CraneCollidersTest : public GameFixture {
 protected:
  void load() {
    LoadErrors errors;
    ASSERT_TRUE(game_->loadSceneNow(CRANESIM_SOURCE_DIR "/assets/scenes/crane-test.yaml", errors))
        << (errors.empty() ? "" : errors[0].text());
    crane_ = game_->scene()->find("CraneTruck")->getComponent<CraneController>();
    ASSERT_NE(crane_, nullptr);
    frames(1, kDt);
  }
  Node* find(const std::string& path) {
    Node* n = game_->scene()->find("CraneTruck/" + path);
    EXPECT_NE(n, nullptr) << path;
    return n;
  }
  static int seconds(float s) { return static_cast<int>(std::lround(s / kDt)); }

  CraneController* crane_ = nullptr;
};

TEST_F(CraneCollidersTest, BlockDroppedOnEachPartLandsOnIt) {
  load();
  if (HasFatalFailure()) return;
  crane_->kolkisaltac();  // out to full length, so every section shows,
  crane_->kabinsagac();   // and a quarter turn off the cab
  frames(seconds(90 / crane_->speedRotationCrane), kDt);
  crane_->kabinsagacdur();
  frames(seconds(2), kDt);
  crane_->kolkisaltdur();
  const std::string boom = "Turntable/Boom";
  struct Case {
    std::string path;
    Vec3 top;  // local: the middle of the top face of the part's box
  } cases[] = {
      {"Cab", {0, 1.1f, 0}},
      {"Turntable/Frame", {-0.8f, 1.0f, 0.6f}},  // beside the boom
      {"Turntable/Counterweight", {0, 1.35f, -2.1f}},
      {"Turntable/OperatorCab", {0, 1.2f, 0}},
      {boom + "/BoomBase", {0, 0.45f, 3}},
      {boom + "/Arrow1", {0, 0.38f, 6}},
      {boom + "/Arrow1/Arrow2", {0, 0.31f, 6}},
      {boom + "/Arrow1/Arrow2/Arrow3", {0, 0.25f, 6}},
      {boom + "/Arrow1/Arrow2/Arrow3/Arrow4", {0, 0.2f, 6}},
  };
  Node* block = game_->scene()->createNode("Block");
  auto* body = block->addComponent<RigidBody>();
  body->mass = 150;
  block->addComponent<BoxCollider>()->size = {kBlock, kBlock, kBlock};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Node* part = find(c.path);
    if (!part) continue;
    const Vec3 top = part->transformPoint(c.top);
    block->setPosition(top + Vec3{0, 1, 0});
    block->setRotation(Quat::identity());
    body->velocity = body->angularVelocity = Vec3{};
    frames(seconds(2), kDt);
    EXPECT_NEAR(block->position().y - kBlock / 2, top.y, kTolerance);
  }
}

TEST_F(CraneCollidersTest, HookPaidOutOverTheCabStopsOnItsRoof) {
  load();
  if (HasFatalFailure()) return;
  Node* cab = find("Cab");
  Node* tip = find("Turntable/Boom/Arrow1/Arrow2/Arrow3/Arrow4/BoomHead/BoomTip");
  Node* hook = find("Turntable/Boom/Arrow1/Arrow2/Arrow3/Arrow4/BoomHead/Hook");
  ASSERT_TRUE(cab && tip && hook);
  // Raise the boom until its tip stands over the middle of the cab.
  crane_->koluindir();
  for (int i = 0; i < seconds(20) && tip->position().z > cab->position().z; ++i) frames(1, kDt);
  crane_->kolindirdur();
  ASSERT_NEAR(tip->position().z, cab->position().z, 0.1f);
  crane_->hokac();
  crane_->halatindirac();
  frames(seconds(10 / crane_->speedHoock), kDt);
  crane_->halatindiracdur();
  frames(seconds(3), kDt);
  const float roof = cab->transformPoint({0, 1.1f, 0}).y;
  // Upright or toppled, the block's middle stays over the roof by at least half its thickness.
  EXPECT_GT(hook->position().y, roof + 0.15f);
  EXPECT_LT(hook->position().y, roof + 1.0f);
}
