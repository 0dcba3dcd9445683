/*
 * Checks the scalar, vector and angle helpers in mathf against tables of worked answers, then
 * steps the damped ones the way a frame loop would. The angle tests use deltaAngle as their
 * yardstick, so that 360 and 0 compare equal; its own range is checked by a table and a sweep.
 * smoothDamp keeps its state in the velocity passed to it, so each simulated run carries one
 * velocity variable from step to step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <tuple>

#include "core/Mathf.h"

namespace {

TEST(Mathf, MoveTowardStepsAtMostTheStepAndNeverPasses) {
  struct Case {
    float from, to, step, want;
  };
  // The step is an unsigned amount taken toward the goal: from -2 to -8 by 2.5 gives -4.5. A step
  // longer than the gap stops at the goal, and a step of 0 stays put.
  const Case cases[] = {
      {0, 10, 3, 3}, {0, 10, 15, 10},       {10, 0, 3, 7}, {10, 0, 15, 0}, {0, 1, 1, 1},
      {5, 5, 1, 5},  {-2, -8, 2.5f, -4.5f}, {0, 10, 0, 0}, {3, -3, 6, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to << " by " << c.step);
    EXPECT_FLOAT_EQ(mathf::moveToward(c.from, c.to, c.step), c.want);
  }

  struct VCase {
    Vec3 from, to;
    float step;
    Vec3 want;
  };
  // The step is a distance along the line, not per component: (3, 4, 0) is 5 away, so a step of 2
  // covers 2/5 of it and lands on (1.2, 1.6, 0).
  const VCase vcases[] = {
      {{0, 0, 0}, {3, 4, 0}, 2, {1.2f, 1.6f, 0}}, {{0, 0, 0}, {3, 4, 0}, 5, {3, 4, 0}},
      {{0, 0, 0}, {3, 4, 0}, 7, {3, 4, 0}},       {{1, 2, 3}, {1, 2, -7}, 4, {1, 2, -1}},
      {{1, 1, 1}, {1, 1, 1}, 1, {1, 1, 1}},  // already there: no NaN
      {{1, 1, 1}, {1, 1, 1}, 0, {1, 1, 1}},
  };
  for (const VCase& c : vcases) {
    SCOPED_TRACE(::testing::Message() << "vector case to (" << c.to.x << "," << c.to.y << ","
                                      << c.to.z << ") by " << c.step);
    Vec3 got = mathf::moveToward(c.from, c.to, c.step);
    EXPECT_LE(Vec3::distance(got, c.want), 1e-5f);
    EXPECT_LE(Vec3::distance(got, c.from), c.step + 1e-5f);
    EXPECT_LE(Vec3::distance(got, c.to), Vec3::distance(c.from, c.to));
  }
}

TEST(Mathf, LerpClampsAndInverseLerpHandlesEqualEnds) {
  struct Case {
    float a, b, t, want;
  };
  const Case lerps[] = {
      {0, 10, 0.25f, 2.5f}, {0, 10, -1, 0}, {0, 10, 2, 10}, {10, 0, 0.25f, 7.5f}, {-4, 4, 0.5f, 0},
  };
  for (const Case& c : lerps) {
    SCOPED_TRACE(::testing::Message() << "lerp " << c.a << " " << c.b << " " << c.t);
    EXPECT_FLOAT_EQ(mathf::lerp(c.a, c.b, c.t), c.want);
  }
  Vec3 v = mathf::lerp(Vec3{0, 0, 0}, Vec3{2, 4, 6}, 1.5f);
  EXPECT_EQ(v, (Vec3{2, 4, 6}));
  v = mathf::lerp(Vec3{0, 0, 0}, Vec3{2, 4, 6}, -0.5f);
  EXPECT_EQ(v, (Vec3{0, 0, 0}));

  // Here the field t holds the value to locate between a and b. Going from 10 to 0, the value 2.5
  // is 7.5 of 10 along, so 0.75. Equal ends leave no span to divide by and must give 0, whatever
  // the value.
  const Case inverse[] = {
      // {a, b, v, want}
      {0, 10, 2.5f, 0.25f}, {10, 0, 2.5f, 0.75f}, {0, 10, -5, 0},
      {0, 10, 20, 1},       {3, 3, 3, 0},         {3, 3, 7, 0},
  };
  for (const Case& c : inverse) {
    SCOPED_TRACE(::testing::Message() << "inverseLerp " << c.a << " " << c.b << " " << c.t);
    float got = mathf::inverseLerp(c.a, c.b, c.t);
    EXPECT_TRUE(std::isfinite(got));
    EXPECT_FLOAT_EQ(got, c.want);
  }
}

TEST(Mathf, DeltaAngleWrapsToHalfOpenRange) {
  struct Case {
    float a, b, want;
  };
  // Exactly half a turn must come out as +180 from either side, so 0 to -180 gives 180; one degree
  // more, 0 to 181, flips to -179.
  const Case cases[] = {
      {0, 90, 90},    {0, 270, -90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180},  {180, 0, 180},
      {0, -180, 180}, {0, 540, 180}, {720, 0, 0},   {0, 181, -179}, {-720, 45, 45}, {90, -270, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "deltaAngle " << c.a << " " << c.b);
    EXPECT_FLOAT_EQ(mathf::deltaAngle(c.a, c.b), c.want);
  }
  // Both strides are exact in a float, so the sweep meets differences of exactly half a turn, such
  // as -900 to -720, where the open and closed ends of the range matter.
  for (float a = -900; a <= 900; a += 37.5f)
    for (float b = -900; b <= 900; b += 22.5f) {
      float d = mathf::deltaAngle(a, b);
      ASSERT_GT(d, -180.0f) << a << " " << b;
      ASSERT_LE(d, 180.0f) << a << " " << b;
      float rest = std::fmod(b - a - d, 360.0f);  // d differs from b - a by whole turns
      // After rounding, a whole number of turns can leave a remainder just above 0 or just below
      // 360, so the distance to the nearer of the two is measured.
      ASSERT_NEAR(std::min(std::fabs(rest), 360 - std::fabs(rest)), 0.0f, 1e-3f) << a << " " << b;
    }

  // The angle helpers built on it go the short way round.
  EXPECT_NEAR(mathf::deltaAngle(0, mathf::lerpAngle(350, 10, 0.5f)), 0.0f, 1e-4f);
  // From 350 a step of 5 reaches 355. A step of 30 is more than the 20 degrees to go and stops at
  // 10. From 10 toward 340, 25 degrees back is -15, which is 345.
  EXPECT_NEAR(mathf::deltaAngle(355, mathf::moveTowardAngle(350, 10, 5)), 0.0f, 1e-4f);
  EXPECT_NEAR(mathf::deltaAngle(10, mathf::moveTowardAngle(350, 10, 30)), 0.0f, 1e-4f);
  EXPECT_NEAR(mathf::deltaAngle(345, mathf::moveTowardAngle(10, 340, 25)), 0.0f, 1e-4f);
}

struct DampRun {
  float from, to, startVelocity;
};

// GoogleTest finds this overload by argument type and uses it to print the parameter when a case
// fails.
void PrintTo(const DampRun& r, std::ostream* os) {
  *os << r.from << " to " << r.to << " starting at " << r.startVelocity << "/s";
}

// "At60Hz_Minus5ToMinus25", "At20Hz_10To0_Moving150": test names must be letters and digits.
std::string dampRunName(const ::testing::TestParamInfo<std::tuple<float, DampRun>>& info) {
  const auto [dt, run] = info.param;
  auto number = [](float x) {
    return (x < 0 ? "Minus" : "") + std::to_string(std::lround(std::fabs(x)));
  };
  std::string name =
      "At" + std::to_string(std::lround(1 / dt)) + "Hz_" + number(run.from) + "To" + number(run.to);
  // The suffix keeps names unique, which GoogleTest requires: 0 to 10 from rest and at 150/s would
  // otherwise both end in 0To10.
  if (run.startVelocity != 0) name += "_Moving" + number(run.startVelocity);
  return name;
}

class MathfSmoothDamp : public ::testing::TestWithParam<std::tuple<float, DampRun>> {};

TEST_P(MathfSmoothDamp, SettlesWithoutOvershootOrReversal) {
  const auto [dt, run] = GetParam();
  // Multiplying by dir turns a falling run into a rising one, so the same two inequalities serve
  // both directions. Reaching the goal exactly gives 0 and passes.
  const float smoothTime = 0.3f, dir = run.to > run.from ? 1.0f : -1.0f;
  const int steps = static_cast<int>(std::lround(3.0f / dt));
  const int halfSecond = static_cast<int>(std::lround(0.5f / dt));
  float value = run.from, velocity = run.startVelocity;
  for (int i = 1; i <= steps; ++i) {
    float next = mathf::smoothDamp(value, run.to, velocity, smoothTime, dt);
    ASSERT_TRUE(std::isfinite(next)) << "step " << i;
    ASSERT_LE((next - run.to) * dir, 0.0f) << "overshot at step " << i << ": " << next;
    ASSERT_GE((next - value) * dir, 0.0f) << "moved away at step " << i << ": " << next;
    value = next;
    // The closed form holds only for a start from rest, and steps of 0.25 s and 0.5 s are too
    // coarse to be held to it.
    if (i == halfSecond && run.startVelocity == 0 && dt <= 0.1f) {
      // Same progress at any ordinary frame rate: a critically damped spring from rest has
      // (1 + w t) e^(-w t) of the distance left, w = 2 / smoothTime.
      float wt = 2.0f / smoothTime * 0.5f;
      // With smoothTime 0.3, wt is 3.33 and about 15.5% of the distance is left, so a run from 0
      // to 10 should be near 8.45, give or take 0.1.
      float expected = run.to + (run.from - run.to) * (1 + wt) * std::exp(-wt);
      EXPECT_NEAR(value, expected, 0.01f * std::fabs(run.to - run.from)) << "after 0.5 s";
    }
  }
  EXPECT_NEAR(value, run.to, 1e-3f) << "not settled after 3 s";
}

INSTANTIATE_TEST_SUITE_P(
    StepsAndDirections, MathfSmoothDamp,
    ::testing::Combine(::testing::Values(1 / 144.0f, 1 / 60.0f, 1 / 20.0f, 0.1f, 0.25f, 0.5f),
                       ::testing::Values(DampRun{0, 10, 0}, DampRun{10, 0, 0}, DampRun{-5, -25, 0},
                                         DampRun{90, 100, 0},
                                         // already moving fast toward the goal
                                         DampRun{0, 10, 150}, DampRun{10, 0, -150})),
    dampRunName);

TEST(Mathf, SmoothDampPausedFrameHoldsStill) {
  struct Case {
    float from, to, velocity;
  };
  // With a step of zero length, a speed worked out as distance over dt would be 0 / 0, hence the
  // finite check on the velocity as well as on the value.
  const Case cases[] = {{0, 10, 3}, {10, 10, 0}, {10, 10, 2}, {4, -4, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to << " v " << c.velocity);
    float v = c.velocity;
    float got = mathf::smoothDamp(c.from, c.to, v, 0.3f, 0.0f);
    EXPECT_FLOAT_EQ(got, c.from);
    EXPECT_TRUE(std::isfinite(v));
  }
}

TEST(Mathf, SmoothDampAngleGoesTheShortWay) {
  struct Case {
    float from, to, travel;
  };  // travel: signed short-way distance
  const Case cases[] = {
      {350, 10, 20}, {10, 350, -20}, {170, -170, 20}, {0, 90, 90}, {30, 300, -90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
    float value = c.from, velocity = 0;
    for (int i = 0; i < 240; ++i) {
      float next = mathf::smoothDampAngle(value, c.to, velocity, 0.3f, 1 / 60.0f);
      ASSERT_GE((next - value) * c.travel, 0.0f) << "went the long way at step " << i;
      value = next;
    }
    // The value is not wrapped on the way: 350 to 10 must end near 370, which is 20 from the
    // start. The next check accepts that as 10.
    EXPECT_NEAR(value - c.from, c.travel, 1e-2f);
    EXPECT_NEAR(mathf::deltaAngle(c.to, value), 0.0f, 1e-2f);
  }
}

}  // namespace
