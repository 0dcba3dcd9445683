// The machines' plays through the real program: the forklift's lift, the platform's ride, every
// joint of the small machines worked through its on-screen button.
#include <gtest/gtest.h>

#include "RunProgram.h"

TEST(MachinePlaysTest, EveryMachinePlayHolds) {
  for (const char* play : {"assets/plays/forklift-lift.yaml", "assets/plays/machine-joints.yaml",
                           "assets/plays/platform-ride.yaml"}) {
    SCOPED_TRACE(play);
    const ProgramRun r = runCranesim({"--headless", "--play", play});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("error"), std::string::npos) << r.output;
  }
}
