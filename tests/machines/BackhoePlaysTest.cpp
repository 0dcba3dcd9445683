// The backhoe loader's end-to-end plays, through the real program.
#include <gtest/gtest.h>

#include "RunProgram.h"

TEST(BackhoePlaysTest, EveryBackhoePlayHolds) {
  for (const char* play : {"assets/plays/backhoe-arm.yaml", "assets/plays/level-6.yaml",
                           "assets/plays/level-6-bulldoze.yaml"}) {
    SCOPED_TRACE(play);
    const ProgramRun r = runCranesim({"--headless", "--play", play});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("error"), std::string::npos) << r.output;
  }
}
