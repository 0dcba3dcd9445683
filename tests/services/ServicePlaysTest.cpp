// The advert and push-message plays through the cranesim program.
#include <gtest/gtest.h>

#include "RunProgram.h"

// Runs the cranesim program headless on two play scripts, one for adverts and one for messages.
// Exit status 0 means a pass; otherwise the program's output is printed.
TEST(ServicePlaysTest, AnInterstitialIsShownAndClosedByItsCloseButton) {
  ProgramRun r = runCranesim({"--headless", "--play", "assets/plays/interstitial.yaml"});
  EXPECT_EQ(r.status, 0) << r.output;
}

TEST(ServicePlaysTest, AMessageDroppedIntoTheInboxIsLoggedByTheMenu) {
  ProgramRun r = runCranesim({"--headless", "--play", "assets/plays/push-inbox.yaml"});
  EXPECT_EQ(r.status, 0) << r.output;
}
