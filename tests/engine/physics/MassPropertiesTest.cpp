// A compound body's inertia, worked out by hand.
#include <gtest/gtest.h>

#include <array>

#include "engine/physics/MassProperties.h"

TEST(MassPropertiesTest, CompoundInertiaTurnsEachPartsOwnAndAddsItsOffset) {
  // A: at the centre, turned 90 degrees about z, so its own x and y moments swap.
  // B: 3 up and 4 forward of the centre, mass 2: the parallel-axis term m (|d|^2 - d_a^2) gives
  //    2 * (25 - 0, 25 - 9, 25 - 16) = (50, 32, 18).
  const std::array<MassPart, 2> parts = {{
      {{1, 2, 3}, Quat::angleAxis(90, Vec3{0, 0, 1}), 1, {1, 2, 3}},
      {{1, 5, 7}, Quat::identity(), 2, {0.5f, 0.5f, 0.5f}},
  }};
  const Vec3 inertia = compoundInertia(parts, Vec3{1, 2, 3});
  EXPECT_NEAR(inertia.x, 2 + 0.5f + 50, 1e-4f);
  EXPECT_NEAR(inertia.y, 1 + 0.5f + 32, 1e-4f);
  EXPECT_NEAR(inertia.z, 3 + 0.5f + 18, 1e-4f);
}

TEST(MassPropertiesTest, MassFollowsVolumeAndIsSharedEquallyWithoutIt) {
  EXPECT_FLOAT_EQ(massShare(3, 4, 2), 0.75f);
  EXPECT_FLOAT_EQ(massShare(0, 0, 4), 0.25f);
}
