// The crane's end-to-end play, through the real program.
#include <gtest/gtest.h>

#include "RunProgram.h"

TEST(CraneBasicsPlayTest, LiftsTheCrateIntoTheDropZone) {
  const ProgramRun r = runCranesim({"--headless", "--play", "assets/plays/crane-basics.yaml"});
  EXPECT_EQ(r.status, 0) << r.output;
}
