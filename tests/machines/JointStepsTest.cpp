// The steps every work machine shares: clamped turn, slide, gated step, piston pair, chord row.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/GameFixture.h"
#include "machines/ChordRow.h"
#include "machines/JointSteps.h"

namespace {

// The steps are called directly on scene nodes with ready-made amounts, so no frame time and no
// component takes part.
class JointStepsTest : public GameFixture {};

// The limits apply after the delta is added: 38 + 5 = 43 becomes 40, and 2 - 5 = -3 becomes 0.
// With limits 30 and 20, 11 lies below the minimum and becomes 30, although that is above the
// maximum.
TEST_F(JointStepsTest, TurnStepClampsOneAxisAndRewritesTheWholeRotation) {
  struct Case {
    const char* name;
    int axis;
    float start, delta, lo, hi, expected;
  };
  const Case cases[] = {
      {"inside", 0, 10, 5, 0, 40, 15},
      {"to max", 1, 38, 5, 0, 40, 40},
      {"to min", 2, 2, -5, 0, 40, 0},
      {"out-of-range start jumps to max", 0, 70, 1, 0, 40, 40},
      {"min tested first when min > max", 0, 10, 1, 30, 20, 30},
      {"selector outside 0..2 turns nothing", 3, 10, 5, 0, 40, 10},
      {"negative selector", -1, 10, 5, 0, 40, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* part = scene_->createNode("Part");
    part->setLocalEuler({0, 50, 0});  // written over by every step
    // All three angles start equal, so the count below can tell which of them were left alone.
    Vec3 stored{c.start, c.start, c.start};
    joints::turnStep(*part, stored, c.axis, c.delta, c.lo, c.hi);
    // Null for a selector outside 0..2, which is why the expected value is compared only when
    // there is an angle to read.
    const float* moved = joints::axisAngle(stored, c.axis);
    if (moved) {
      EXPECT_FLOAT_EQ(*moved, c.expected);
    }
    int others = 0;
    // Counts the unselected angles that still have their start value: two for a valid axis, all
    // three when the selector names none.
    for (int a = 0; a < 3; ++a)
      if (a != c.axis) others += *joints::axisAngle(stored, a) == c.start;
    EXPECT_EQ(others, moved ? 2 : 3);
    EXPECT_LT(Quat::angle(part->localRotation(), Quat::euler(stored)), 0.01f);
  }
}

// An angle of 350 is the same turn as 350 - 360 = -10. That form is taken for limits -60..0, while
// 0..360 already holds 350. For 200 the signed form is -160, also outside -60..0, so 200 stays.
TEST_F(JointStepsTest, StartAnglesReadSignedOnlyWhenThatPutsThemInsideTheLimits) {
  EXPECT_EQ(joints::startAngle(350, -60, 0), -10);
  EXPECT_EQ(joints::startAngle(350, 0, 360), 350);
  EXPECT_EQ(joints::startAngle(200, -60, 0), 200);  // inside neither way: left as reported
}

TEST_F(JointStepsTest, SlideStepLandsExactlyOnTheEndWithoutOvershoot) {
  Node* part = scene_->createNode("Slide");
  part->setLocalPosition({0, 0, 0});
  joints::slideStep(*part, {0, 0, 1}, 0.4f);
  EXPECT_FLOAT_EQ(part->localPosition().z, 0.4f);
  // The second step reaches 0.8; the third has 0.2 left to go and must stop at exactly 1.
  joints::slideStep(*part, {0, 0, 1}, 0.4f);
  joints::slideStep(*part, {0, 0, 1}, 0.4f);
  EXPECT_EQ(part->localPosition().z, 1.0f);
  // No distance left and no step: a division by either would give NaN and fail the next
  // comparison.
  joints::slideStep(*part, {0, 0, 1}, 0);
  EXPECT_EQ(part->localPosition().z, 1.0f);
}

TEST_F(JointStepsTest, GatedStepRefusesAWholeStepPastALimitAndNaN) {
  float a = 9.5f;
  EXPECT_FALSE(joints::gatedStep(a, 1, 0, 10));
  EXPECT_EQ(a, 9.5f);  // stops short, no clamp
  // The limits themselves are allowed: 9.5 + 0.5 = 10 is accepted, while 10.5 above was refused.
  EXPECT_TRUE(joints::gatedStep(a, 0.5f, 0, 10));
  EXPECT_EQ(a, 10);
  // Comparisons with NaN are false, so the gate has to ask whether the new angle is inside the
  // limits. Asking whether it is outside would let NaN through and spoil the stored angle.
  EXPECT_FALSE(joints::gatedStep(a, std::nanf(""), 0, 10));
  EXPECT_EQ(a, 10);
  float lo = 5, hi = -5;
  joints::orderLimits(lo, hi);
  EXPECT_EQ(lo, -5);
  EXPECT_EQ(hi, 5);
}

TEST_F(JointStepsTest, PistonHalvesFaceEachOtherAndAnUnsetEndIsSkipped) {
  Node* a = scene_->createNode("A");
  Node* b = scene_->createNode("B");
  a->setPosition({0, 0, 0});
  b->setPosition({3, 4, 0});
  joints::pistonPair(a, b);
  // The ends are 5 apart (3, 4, 0), so a factor of 0.2 gives the unit direction (0.6, 0.8, 0).
  const Vec3 ab = (b->position() - a->position()) * 0.2f;
  const Vec3 fa = a->rotation() * Vec3{0, 0, 1};
  const Vec3 fb = b->rotation() * Vec3{0, 0, 1};
  EXPECT_NEAR(fa.x, ab.x, 1e-4f);
  EXPECT_NEAR(fa.y, ab.y, 1e-4f);
  EXPECT_NEAR(fb.x, -ab.x, 1e-4f);
  EXPECT_NEAR(fb.y, -ab.y, 1e-4f);
  const Quat before = a->rotation();
  // With one end missing there is no direction to face, and the other half must keep its rotation
  // unchanged.
  joints::pistonPair(a, nullptr);
  EXPECT_EQ(Quat::angle(a->rotation(), before), 0);
}

// Held and released keys are independent sets, so a case can give a release without first playing
// the press.
struct FakeInput : Input {
  std::set<Key> down, up;
  bool held(Key k) const override { return down.count(k) > 0; }
  bool wentDown(Key) const override { return false; }
  bool wentUp(Key k) const override { return up.count(k) > 0; }
  float axis(std::string_view) const override { return 0; }
  float axisRaw(std::string_view) const override { return 0; }
  void setPointerLock(PointerLock) override {}
  PointerLock pointerLock() const override { return PointerLock::None; }
  void setPointerVisible(bool) override {}
  bool pointerVisible() const override { return true; }
};

// Moving needs the enable key and a direction, and sets the pitch to 1.14. Releasing a direction
// key sets it to 1 even without the enable key. In the fifth case forward moves and back is
// released in the same frame: the result of 1 shows that the release is applied after the
// movement.
TEST_F(JointStepsTest, ChordRowRunsBothDirectionsAndSetsThePitch) {
  struct Case {
    const char* name;
    std::set<Key> held, released;
    float startPitch;
    int forward, back;
    float pitch;
  };
  const joints::ChordKeys keys{Key::LeftShift, Key::Up, Key::Down};
  const Case cases[] = {
      {"enable + forward", {Key::LeftShift, Key::Up}, {}, 1, 1, 0, 1.14f},
      {"both directions in one frame", {Key::LeftShift, Key::Up, Key::Down}, {}, 1, 1, 1, 1.14f},
      {"direction without enable", {Key::Up}, {}, 1.14f, 0, 0, 1.14f},
      {"forward released", {}, {Key::Up}, 1.14f, 0, 0, 1.0f},
      {"back released while forward moves", {Key::LeftShift, Key::Up}, {Key::Down}, 1, 1, 0, 1.0f},
      {"enable released keeps the pitch", {}, {Key::LeftShift}, 1.14f, 0, 0, 1.14f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeInput in;
    in.down = c.held;
    in.up = c.released;
    AudioSource* sound = scene_->createNode("Sound")->addComponent<AudioSource>();
    sound->pitch = c.startPitch;
    // Counters instead of flags, so that a callback run twice in one frame would be noticed.
    int forward = 0, back = 0;
    joints::chordRow(
        in, keys, sound, [&] { ++forward; }, [&] { ++back; });
    EXPECT_EQ(forward, c.forward);
    EXPECT_EQ(back, c.back);
    EXPECT_FLOAT_EQ(sound->pitch, c.pitch);
  }
}

}  // namespace
