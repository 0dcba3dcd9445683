// The yard's and the machines' end-to-end plays, through the real program.
#include <gtest/gtest.h>

#include "RunProgram.h"

// Runs the program headless on each listed play and requires exit status 0 and no "error" in its
// output; a failed expectation does not end the loop, so the later plays still run.
TEST(YardPlaysTest, EveryYardPlayHolds) {
  for (const char* play :
       {"assets/plays/yard-trailer.yaml", "assets/plays/yard-crane-mode.yaml",
        "assets/plays/yard-engine-off.yaml", "assets/plays/yard-stick-release.yaml",
        "assets/plays/yard-top-speed.yaml", "assets/plays/backhoe-top-speed.yaml"}) {
    SCOPED_TRACE(play);
    const ProgramRun r = runCranesim({"--headless", "--play", play});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("error"), std::string::npos) << r.output;
  }
}
