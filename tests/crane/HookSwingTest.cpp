// The empty hook of the crane truck, boom raised and fully extended, paid out to each rope length
// and slewed a quarter turn: it swings and settles like a pendulum at every length.
#include <cmath>

#include "crane/CraneController.h"
#include "engine/GameFixture.h"
#include "platform/physics.h"

namespace {
constexpr const char* kHead = "CraneTruck/Turntable/Boom/Arrow1/Arrow2/Arrow3/Arrow4/BoomHead";
constexpr float kDt = 1.0f / 60;
constexpr float kMaxHookSpeed = 5;      // m/s
constexpr float kHangTolerance = 0.3f;  // m off the plumb line 30 s after the slew

struct Swing {
  float highestOverTip = -1e9f;  // m, hook above the tip (positive: above)
  float fastest = 0;             // m/s
  float offPlumb = 1e9f;         // m, horizontal, at the end
};
}  // namespace

class HookSwingTest : public GameFixture {
 protected:
  void rebuild() {
    TearDown();
    pending_.reset();
    SetUp();
  }
  void load() {
    LoadErrors errors;
    ASSERT_TRUE(game_->loadSceneNow(CRANESIM_SOURCE_DIR "/assets/scenes/crane-test.yaml", errors))
        << (errors.empty() ? "" : errors[0].text());
    crane_ = game_->scene()->find("CraneTruck")->getComponent<CraneController>();
    tip_ = game_->scene()->find(std::string(kHead) + "/BoomTip");
    hook_ = game_->scene()->find(std::string(kHead) + "/Hook");
    ASSERT_TRUE(crane_ && tip_ && hook_);
    body_ = hook_->getComponent<RigidBody>();
  }
  // Runs n frames, keeping the hook's worst height and speed.
  void watch(int n, Swing& s) {
    for (int i = 0; i < n; ++i) {
      frames(1, kDt);
      s.highestOverTip = std::max(s.highestOverTip, hook_->position().y - tip_->position().y);
      s.fastest = std::max(s.fastest, body_->velocity.length());
    }
  }
  static int seconds(float s) { return static_cast<int>(std::lround(s / kDt)); }

  Swing run(float rope) {
    Swing s;
    frames(1, kDt);
    crane_->koluindir();    // raises this boom
    crane_->kolkisaltac();  // and extends it
    frames(seconds(19), kDt);
    crane_->kolindirdur();
    crane_->kolkisaltdur();
    crane_->hokac();
    crane_->halatindirac();
    watch(seconds(rope / crane_->speedHoock), s);
    crane_->halatindiracdur();
    watch(seconds(5), s);
    crane_->kabinsagac();
    watch(seconds(90 / crane_->speedRotationCrane), s);
    crane_->kabinsagacdur();
    watch(seconds(30), s);
    // Plumb under the point the rope was tied to on the tip body when the hook was let go.
    const SixAxisJoint* joint = hook_->getComponent<SixAxisJoint>();
    Vec3 d = hook_->position() - tip_->transformPoint(joint->connectedAnchor);
    s.offPlumb = std::sqrt(d.x * d.x + d.z * d.z);
    return s;
  }

  CraneController* crane_ = nullptr;
  Node* tip_ = nullptr;
  Node* hook_ = nullptr;
  RigidBody* body_ = nullptr;
};

TEST_F(HookSwingTest, EmptyHookHangsStablyAtEveryRopeLength) {
  for (float rope : {4.0f, 8.0f, 12.0f, 16.0f, 20.0f, 24.0f}) {
    SCOPED_TRACE(rope);
    rebuild();
    load();
    if (HasFatalFailure()) return;
    Swing s = run(rope);
    EXPECT_LT(s.highestOverTip, 0) << "the hook rose above the boom tip";
    EXPECT_LE(s.fastest, kMaxHookSpeed);
    EXPECT_LE(s.offPlumb, kHangTolerance);
  }
}
