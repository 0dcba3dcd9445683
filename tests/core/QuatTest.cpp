/*
 * Judges quaternions by what they do to vectors instead of by their components, since q and -q are
 * the same rotation. The angleAxis table fixes the signs, with positive yaw taking forward to
 * right and positive pitch taking forward to down, and the tests after it build on that for
 * product order, Euler order, reading angles back, aiming and blending. Where several answers are
 * right, as at gimbal lock, only the resulting rotation is compared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/Mathf.h"
#include "core/Quat.h"

namespace {

const Vec3 kUp = Vec3::up(), kFwd = Vec3::forward(), kRight = Vec3::right();

std::string str(Vec3 v) {
  std::ostringstream os;
  os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return os.str();
}

::testing::AssertionResult near(Vec3 got, Vec3 want, float tol = 1e-5f) {
  if (Vec3::distance(got, want) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << str(got) << " want " << str(want);
}

// Same rotation (q and -q included): both turn forward and up to the same place.
// 2e-4 on unit vectors is about 0.01 degrees.
::testing::AssertionResult sameRotation(Quat a, Quat b, float tol = 2e-4f) {
  // Forward alone would not be enough, because a roll about it leaves it where it was; a second
  // direction fixes the whole rotation.
  float err = std::max(Vec3::distance(a * kFwd, b * kFwd), Vec3::distance(a * kUp, b * kUp));
  if (err <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rotations differ by " << err << " (forward "
                                       << str(a * kFwd) << " vs " << str(b * kFwd) << ")";
}

::testing::AssertionResult unit(Quat q) {
  float n = std::sqrt(Quat::dot(q, q));
  if (std::isfinite(n) && std::fabs(n - 1) < 1e-5f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "norm " << n;
}

TEST(Quat, AngleAxisTurnsBasisVectors) {
  // Forward yawed by 45 degrees has sin 45 on x and cos 45 on z, both equal to the square root of
  // 0.5.
  const float h = std::sqrt(0.5f);
  struct Case {
    float deg;
    Vec3 axis, in, want;
  };
  const Case cases[] = {
      {90, kUp, kFwd, kRight},  // positive yaw turns forward toward right
      {90, kUp, kRight, -kFwd},        {-90, kUp, kFwd, -kRight},
      {45, kUp, kFwd, {h, 0, h}},      {180, kUp, kFwd, -kFwd},
      {90, kRight, kFwd, -kUp},  // positive pitch tips the nose down
      {90, kRight, kUp, kFwd},         {90, kFwd, kRight, kUp},
      {90, {0, 5, 0}, kFwd, kRight},  // axis length does not matter
      {-90, {0, -1, 0}, kFwd, kRight}, {360, kUp, {1, 2, 3}, {1, 2, 3}},
      {120, {1, 1, 1}, kRight, kUp},  // cycles the axes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.deg << " about " << str(c.axis) << " of " << str(c.in));
    Quat q = Quat::angleAxis(c.deg, c.axis);
    EXPECT_TRUE(unit(q));
    EXPECT_TRUE(near(q * c.in, c.want));
    EXPECT_TRUE(near(q.inverse() * c.want, c.in));
  }
}

TEST(Quat, ProductAppliesRightOperandFirst) {
  const Quat yaw = Quat::angleAxis(90, kUp), pitch = Quat::angleAxis(90, kRight);
  // pitch then yaw: forward -> down -> down; yaw then pitch: forward -> right -> right.
  EXPECT_TRUE(near((yaw * pitch) * kFwd, -kUp));
  EXPECT_TRUE(near((pitch * yaw) * kFwd, kRight));

  // All nine ordered pairs are tried, a quaternion with itself included. The vector is about 2.8
  // long and is turned twice, so its tolerance is wider than the default meant for unit vectors.
  const Quat qs[] = {Quat::angleAxis(37, {1, 2, 3}), Quat::angleAxis(-110, {0, 1, -1}),
                     Quat::angleAxis(200, {3, 0, 1})};
  const Vec3 v{0.3f, -1.2f, 2.5f};
  for (Quat a : qs)
    for (Quat b : qs) {
      EXPECT_TRUE(near((a * b) * v, a * (b * v), 1e-4f));
      EXPECT_TRUE(unit(a * b));
    }
  EXPECT_TRUE(
      sameRotation(Quat::angleAxis(30, kUp) * Quat::angleAxis(60, kUp), Quat::angleAxis(90, kUp)));
}

TEST(Quat, EulerTurnsAboutZThenXThenY) {
  // Each case gives a different answer for any other order of the three turns.
  struct Case {
    Vec3 euler, in, want;
  };
  // Traced for (90, 90, 90): z takes right to up, x takes up to forward, and y takes forward back
  // to right. For (90, 90, 0), x tips forward to down and y then leaves down alone; with y first
  // the answer would be right.
  const Case cases[] = {
      {{0, 0, 0}, {1, 2, 3}, {1, 2, 3}}, {{30, 0, 0}, kFwd, {0, -0.5f, std::sqrt(0.75f)}},
      {{90, 90, 0}, kFwd, -kUp},    // x before y
      {{0, 90, 90}, kUp, kFwd},     // z before y
      {{90, 0, 90}, kRight, kFwd},  // z before x
      {{90, 90, 90}, kRight, kRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "euler " << str(c.euler) << " of " << str(c.in));
    EXPECT_TRUE(near(Quat::euler(c.euler) * c.in, c.want));
  }

  const Vec3 triples[] = {{10, 20, 30}, {-45, 200, 75}, {90, 30, 20}, {300, -60, 170}};
  for (Vec3 e : triples) {
    SCOPED_TRACE(::testing::Message() << "euler " << str(e));
    // The rightmost factor acts first, so y * x * z turns about z, then x, then y.
    Quat composed =
        Quat::angleAxis(e.y, kUp) * Quat::angleAxis(e.x, kRight) * Quat::angleAxis(e.z, kFwd);
    EXPECT_TRUE(sameRotation(Quat::euler(e.x, e.y, e.z), composed, 1e-5f));
  }
}

// Each angle must lie in [0, 360). Minus zero compares equal to 0 and would pass the first check,
// so its sign bit is looked at separately.
void expectInRange(Vec3 e) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(e[i], 0.0f) << "component " << i;
    EXPECT_FALSE(std::signbit(e[i])) << "component " << i << " is -0";
    EXPECT_LT(e[i], 360.0f) << "component " << i;
  }
}

TEST(Quat, ToEulerRoundTripsWithinRange) {
  struct Case {
    Vec3 in;
    // Empty where the angles themselves are not pinned down: at or near x = 90 or 270, many pairs
    // of y and z give almost the same rotation, so only the round trip is checked.
    std::optional<Vec3> want;
  };
  // Whole turns drop out, so 765, which is two turns and 45, reads back as 45, and -30 reads back
  // as 330.
  const Case cases[] = {
      {{0, 0, 0}, Vec3{0, 0, 0}},
      {{10, 20, 30}, Vec3{10, 20, 30}},
      {{-30, 0, 0}, Vec3{330, 0, 0}},
      {{0, -30, 0}, Vec3{0, 330, 0}},
      {{0, 0, -30}, Vec3{0, 0, 330}},
      {{0, 360, 0}, Vec3{0, 0, 0}},
      {{360, 360, 360}, Vec3{0, 0, 0}},
      {{0, 765, 0}, Vec3{0, 45, 0}},
      {{120, 0, 0}, Vec3{60, 180, 180}},  // x past 90 reads back as its equivalent
      {{89.5f, 30, 20}, Vec3{89.5f, 30, 20}},
      {{90, 30, 0}, std::nullopt},  // gimbal: y and z share an axis
      {{90, 30, 20}, std::nullopt},
      {{270, 40, 20}, std::nullopt},
      {{-90, 40, 20}, std::nullopt},
      {{89.8f, 30, 20}, std::nullopt},  // just off the pole
      {{89.9f, 30, 20}, std::nullopt},
      {{90.1f, -50, 120}, std::nullopt},
      {{269.9f, 30, 20}, std::nullopt},
      {{270.2f, 200, -70}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "euler " << str(c.in));
    Quat q = Quat::euler(c.in);
    Vec3 out = q.toEuler();
    expectInRange(out);
    EXPECT_TRUE(sameRotation(Quat::euler(out), q)) << "read back " << str(out);
    if (c.want) {
      // Compared as angles, so 359.9999 read back for a wanted 0 counts as close.
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(mathf::deltaAngle((*c.want)[i], out[i]), 0.0f, 1e-3f)
            << "component " << i << " read back " << str(out);
    }
  }
}

TEST(Quat, ToEulerSweepStaysInRangeAndRoundTrips) {
  std::vector<float> xs;
  // A stride of 0.25 is exact in a float, so this visits 90, 270 and their negatives exactly and
  // not just nearby.
  for (float x = -360; x <= 360; x += 0.25f) xs.push_back(x);
  for (float pole : {90.0f, 270.0f})  // finely around gimbal lock, where precision goes first
    for (float d = -1; d <= 1; d += 0.005f) xs.push_back(pole + d);
  // Each pitch is combined with three pairs of y and z; the x of yz is not read.
  for (float x : xs)
    for (Vec3 yz : {Vec3{0, 0, 0}, Vec3{0, 135, -40}, Vec3{0, -170, 95}}) {
      Quat q = Quat::euler(x, yz.y, yz.z);
      Vec3 out = q.toEuler();
      SCOPED_TRACE(::testing::Message()
                   << "euler (" << x << ", " << yz.y << ", " << yz.z << ") read back " << str(out));
      expectInRange(out);
      ASSERT_TRUE(sameRotation(Quat::euler(out), q));
    }
}

TEST(Quat, LookRotationAimsForwardAndLeansUp) {
  struct Case {
    Vec3 forward, up;
  };
  const Case cases[] = {
      {kFwd, kUp},
      {kRight, kUp},
      {-kFwd, kUp},
      {{1, 1, 1}, kUp},
      {{0, -2, 3}, kUp},
      {kFwd, {0, 1, 1}},  // up not perpendicular: the rotated +y is its perpendicular part
      {kFwd, {1, 0, 0}},
      {kRight, {0, 0, 2}},
      // turns past 90 degrees about each axis
      {{-1, 0, -1}, kUp},
      {{0, -1, -1}, {0, -1, 1}},
      {kFwd, {-1, -1, 0}},
      // degenerate: forward parallel to up
      {kUp, kUp},
      {-kUp, kUp},
      {{0, 5, 0}, kUp},
      {kRight, kRight},
      {kRight, {-3, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "forward " << str(c.forward) << " up " << str(c.up));
    Quat q = Quat::lookRotation(c.forward, c.up);
    Vec3 f = c.forward.normalized();
    EXPECT_TRUE(unit(q));
    EXPECT_TRUE(near(q * kFwd, f));
    // Takes out the part of up that lies along forward. For forward +z and up (0, 1, 1) this
    // leaves (0, 1, 0), which is where the rotated +y must point.
    Vec3 upPerp = c.up - f * Vec3::dot(c.up, f);
    if (upPerp.length() > 1e-3f) {
      EXPECT_TRUE(near(q * kUp, upPerp.normalized()));
    } else {
      // With up parallel to forward nothing decides the roll, so any unit vector at right angles
      // to forward will do.
      EXPECT_NEAR(Vec3::dot(q * kUp, f), 0.0f, 1e-5f);
      EXPECT_NEAR((q * kUp).length(), 1.0f, 1e-5f);
    }
  }
  // Without a second argument the result must stand upright, the same as a plain yaw to the right.
  EXPECT_TRUE(sameRotation(Quat::lookRotation(kRight), Quat::angleAxis(90, kUp)));
}

TEST(Quat, FromToNlerpAndAngle) {
  struct Case {
    Vec3 from, to;
  };
  // Opposite directions have a zero cross product and so no single axis to turn about, yet they
  // must still give a valid half turn. Lengths do not matter, as (1, 1, 0) to (-2, -2, 0) shows.
  const Case cases[] = {
      {kFwd, kRight},    {kUp, {1, 1, 0}}, {{1, 2, 3}, {-2, 0.5f, 1}}, {kFwd, kFwd}, {kFwd, -kFwd},
      {kRight, -kRight}, {kUp, -kUp},      {{1, 1, 0}, {-2, -2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << str(c.from) << " -> " << str(c.to));
    Quat q = Quat::fromToRotation(c.from, c.to);
    EXPECT_TRUE(unit(q));
    EXPECT_TRUE(near(q * c.from.normalized(), c.to.normalized()));
  }

  const Quat a = Quat::angleAxis(10, kUp), b = Quat::angleAxis(50, kUp);
  EXPECT_TRUE(sameRotation(Quat::nlerp(a, b, -1), a));
  EXPECT_TRUE(sameRotation(Quat::nlerp(a, b, 2), b));
  // Halfway is exact by symmetry. At other fractions a normalized linear blend does not turn
  // evenly, so 0.25 would not give exactly 20 degrees.
  EXPECT_TRUE(sameRotation(Quat::nlerp(a, b, 0.5f), Quat::angleAxis(30, kUp)));
  const Quat negB{-b.x, -b.y, -b.z, -b.w};  // same rotation, other hemisphere
  // Blending the raw components of a and negB would give a yaw of 210 degrees, so the blend must
  // bring both to the same sign first.
  EXPECT_TRUE(sameRotation(Quat::nlerp(a, negB, 0.5f), Quat::angleAxis(30, kUp)));

  EXPECT_NEAR(Quat::angle(a, b), 40.0f, 0.1f);
  EXPECT_NEAR(Quat::angle(a, negB), 40.0f, 0.1f);
  // Subtracting gives 340, but the shorter way round is 20.
  EXPECT_NEAR(Quat::angle(Quat::angleAxis(-170, kUp), Quat::angleAxis(170, kUp)), 20.0f, 0.1f);
}

}  // namespace
