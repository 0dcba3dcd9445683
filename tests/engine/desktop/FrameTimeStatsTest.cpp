// --stats: the frame-time figures, and the program printing them after an offscreen run.
#include <gtest/gtest.h>

#include <sstream>

#include "RunProgram.h"
#include "engine/desktop/FrameTimeStats.h"

TEST(FrameTimeStatsTest, MeanAndNinetyNinthPercentileOfTheFrames) {
  struct Case {
    const char* name;
    int fast, slow;  // frames of 10 ms, then of 40 ms
    double mean, p99;
  };
  const Case cases[] = {
      {"all alike", 200, 0, 10, 10.01},
      {"one slow in a hundred", 99, 1, 10.3, 10.01},
      {"two slow in a hundred", 98, 2, 10.6, 40.01},
      {"no frames", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameTimeStats s;
    for (int i = 0; i < c.fast; ++i) s.add(10, 3);
    for (int i = 0; i < c.slow; ++i) s.add(40, 3);
    EXPECT_EQ(s.frames(), c.fast + c.slow);
    EXPECT_NEAR(s.meanMs(), c.mean, 1e-9);
    EXPECT_NEAR(s.p99Ms(), c.p99, 1e-6);
    EXPECT_DOUBLE_EQ(s.drawCallsPerFrame(), c.fast + c.slow ? 3 : 0);
  }
}

// Named for the GL tests: they run with leak checking off (Mesa keeps blocks).
TEST(OffscreenStatsTest, RunPrintsItsFiguresWhenAsked) {
  const ProgramRun run = runProgram(
      CRANESIM_BINARY, {"--offscreen", "--scene", "sample", "--frames", "12", "--stats"});
  if (run.output.find("offscreen drawing is not available") != std::string::npos)
    GTEST_SKIP() << run.output;
  ASSERT_EQ(run.status, 0) << run.output;
  // The first frame is left out.
  EXPECT_NE(run.output.find("stats: 11 frames, mean "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(" draw calls per frame"), std::string::npos) << run.output;
  const ProgramRun quiet =
      runProgram(CRANESIM_BINARY, {"--offscreen", "--scene", "sample", "--frames", "3"});
  EXPECT_EQ(quiet.output.find("stats:"), std::string::npos) << quiet.output;
}
