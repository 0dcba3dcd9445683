// The anti-sway assist on the crane truck: a quarter slew with a crate on the hook, then the swing
// 10 s after the slew stops, with the assist on and off; the empty hook it leaves alone.
#include <cmath>

#include "crane/CraneController.h"
#include "crane/Props.h"
#include "crane/SwayAssist.h"
#include "engine/GameFixture.h"
#include "platform/physics.h"
#include "platform/settings.h"

namespace {
constexpr const char* kHead = "CraneTruck/Turntable/Boom/Arrow1/Arrow2/Arrow3/Arrow4/BoomHead";
constexpr float kDt = 1.0f / 60;
constexpr float kRope = 8;  // m paid out; a pendulum period of about 6 s

int seconds(float s) { return static_cast<int>(std::lround(s / kDt)); }

struct Outcome {
  float amplitude = 0;  // m, largest horizontal distance off plumb over a period, 10 s after
  float slew = 0;       // deg, the turntable's angle when the slew key is let go
};
}  // namespace

class SwayAssistTest : public GameFixture {
 protected:
  Outcome run(bool assist, bool withLoad) {
    TearDown();
    pending_.reset();
    SetUp();
    Settings::get().setInt(SwayAssist::kSettingKey, assist ? 1 : 0);
    LoadErrors errors;
    EXPECT_TRUE(game_->loadSceneNow(CRANESIM_SOURCE_DIR "/assets/scenes/crane-test.yaml", errors))
        << (errors.empty() ? "" : errors[0].text());
    Scene& s = *game_->scene();
    CraneController* crane = s.find("CraneTruck")->getComponent<CraneController>();
    Node* hook = s.find(std::string(kHead) + "/Hook");
    Node* tip = s.find(std::string(kHead) + "/BoomTip");
    Node* turntable = s.find("CraneTruck/Turntable");
    frames(1, kDt);
    EXPECT_EQ(hook->getComponent<SwayAssist>()->isOn(), assist);
    crane->koluindir();
    crane->kolkisaltac();
    frames(seconds(19), kDt);
    crane->kolindirdur();
    crane->kolkisaltdur();
    crane->hokac();
    crane->halatindirac();
    frames(seconds(kRope / crane->speedHoock), kDt);
    crane->halatindiracdur();
    if (withLoad) {
      // The crate straight under the hook, rigged as the capture key would.
      Node* cargo = s.find("Cargo");
      cargo->setPosition(hook->position() - Vec3{0, 1.0f, 0});
      cargo->getComponent<Props>()->bagla();
    }
    frames(seconds(5), kDt);
    crane->kabinsagac();
    frames(seconds(90 / crane->speedRotationCrane), kDt);
    crane->kabinsagacdur();
    Outcome o;
    o.slew = turntable->localEuler().y;
    frames(seconds(10), kDt);
    const SixAxisJoint* rope = hook->getComponent<SixAxisJoint>();
    for (int i = 0; i < seconds(6); ++i) {
      frames(1, kDt);
      const Vec3 d = hook->position() - tip->transformPoint(rope->connectedAnchor);
      o.amplitude = std::max(o.amplitude, std::sqrt(d.x * d.x + d.z * d.z));
    }
    return o;
  }
};

TEST_F(SwayAssistTest, DampsALoadsSwingAfterASlewToAThirdWithoutSlowingIt) {
  const Outcome off = run(false, true);
  const Outcome on = run(true, true);
  std::printf("crate, swing 10 s after the slew: off %.4f m, on %.4f m\n", double(off.amplitude),
              double(on.amplitude));
  EXPECT_GT(off.amplitude, 0.05f) << "the slew left no swing to damp";
  EXPECT_LE(on.amplitude, off.amplitude / 3);
  EXPECT_NEAR(on.slew, off.slew, 1e-3f);
}

TEST_F(SwayAssistTest, LeavesTheEmptyHookAsItSwingsWithout) {
  const Outcome off = run(false, false);
  const Outcome on = run(true, false);
  EXPECT_EQ(on.amplitude, off.amplitude);
}
