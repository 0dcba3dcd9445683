/*
 * Checks the vector arithmetic against worked values, with a small distance allowed where rounding
 * enters and exact equality where the numbers are exact in a float. The cross product table fixes
 * the axis order: up x forward is right, and swapping the operands flips the sign.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/Vec3.h"

namespace {

::testing::AssertionResult near(Vec3 got, Vec3 want, float tol = 1e-5f) {
  if (Vec3::distance(got, want) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << got.x << ", " << got.y << ", " << got.z << ") want (" << want.x << ", "
         << want.y << ", " << want.z << ")";
}

TEST(Vec3, CrossFollowsTheAxisConvention) {
  const Vec3 up = Vec3::up(), fwd = Vec3::forward(), right = Vec3::right();
  struct Case {
    Vec3 a, b, want;
  };
  const Case cases[] = {
      {up, fwd, right},
      {fwd, right, up},
      {right, up, fwd},
      {fwd, up, -right},
      {right, right, Vec3::zero()},
      {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
      {{2, 0, 0}, {0, 3, 0}, {0, 0, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.a.x << "," << c.a.y << "," << c.a.z << ") x ("
                                      << c.b.x << "," << c.b.y << "," << c.b.z << ")");
    EXPECT_TRUE(near(Vec3::cross(c.a, c.b), c.want));
    // Small whole numbers keep this exact: (-3, 6, -3) dot (1, 2, 3) is -3 + 12 - 9 = 0.
    EXPECT_FLOAT_EQ(Vec3::dot(Vec3::cross(c.a, c.b), c.a), 0.0f);
  }
}

TEST(Vec3, LengthAndNormalized) {
  struct Case {
    Vec3 v;
    float length;
    Vec3 unit;
  };
  // The 1e-7 case must still normalize to full length, so a cutoff for tiny vectors has to lie
  // below it.
  const Case cases[] = {
      {{3, 4, 0}, 5, {0.6f, 0.8f, 0}},
      {{0, 0, -2}, 2, {0, 0, -1}},
      {{1, 1, 1}, std::sqrt(3.0f), Vec3{1, 1, 1} / std::sqrt(3.0f)},
      {{1e-7f, 0, 0}, 1e-7f, {1, 0, 0}},
      {{0, 0, 0}, 0, {0, 0, 0}},  // no NaN from a zero vector
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.v.x << "," << c.v.y << "," << c.v.z);
    EXPECT_FLOAT_EQ(c.v.length(), c.length);
    EXPECT_TRUE(near(c.v.normalized(), c.unit));
  }
  EXPECT_FLOAT_EQ(Vec3::distance({1, 2, 3}, {4, 6, 3}), 5.0f);
}

TEST(Vec3, ComponentAccessAndScale) {
  const Vec3 v{7, -8, 9};
  EXPECT_EQ(v[0], 7);
  EXPECT_EQ(v[1], -8);
  EXPECT_EQ(v[2], 9);
  EXPECT_EQ(Vec3::scale(v, {2, 3, -1}), (Vec3{14, -24, -9}));
  EXPECT_EQ(2.0f * v, v * 2.0f);
  // The steps give (6, -9, 8), then (3, -4.5, 4), then (3, -4.5, 5).
  Vec3 w = v;
  w -= Vec3{1, 1, 1};
  w *= 0.5f;
  w += Vec3{0, 0, 1};
  EXPECT_EQ(w, (Vec3{3, -4.5f, 5}));
}

}  // namespace
