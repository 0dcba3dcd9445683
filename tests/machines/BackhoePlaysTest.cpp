// The backhoe loader's end-to-end plays, through the real program.
#include <gtest/gtest.h>

#include "RunProgram.h"

TEST(BackhoePlaysTest, EveryBackhoePlayHolds) {
  // The level's own plays run with the other levels' (tests/game/GamePlaysTest.cpp).
  for (const char* play : {"assets/plays/backhoe-arm.yaml"}) {
    SCOPED_TRACE(play);
    const ProgramRun r = runCranesim({"--headless", "--play", play});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("error"), std::string::npos) << r.output;
  }
}
