// The crane's end-to-end play, through the real program.
#include <gtest/gtest.h>

#include "RunProgram.h"

TEST(CraneBasicsPlayTest, LiftsTheCrateIntoTheDropZone) {
  std::string out;
  EXPECT_EQ(runCranesim("--headless --play assets/plays/crane-basics.yaml", out), 0) << out;
}
