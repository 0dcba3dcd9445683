// The geared car's end-to-end plays, through the real program: the pedals-and-wheel drive, its
// level finished, and the level done badly.
#include <gtest/gtest.h>

#include "RunProgram.h"

TEST(CarPlaysTest, EveryCarPlayHolds) {
  for (const char* play : {"assets/plays/car-pedals.yaml", "assets/plays/level-car.yaml",
                           "assets/plays/level-car-crash.yaml"}) {
    SCOPED_TRACE(play);
    const ProgramRun r = runCranesim({"--headless", "--play", play});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("error"), std::string::npos) << r.output;
  }
}
