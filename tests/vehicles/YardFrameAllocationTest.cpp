// The yard runs its frames without heap allocation: truck driving with the trailer coupled,
// lights on, indicators blinking, ride height moving, both cameras orbiting.
#include "crane/KeyController.h"
#include "engine/CountingAllocator.h"
#include "engine/GameFixture.h"
#include "vehicles/ONOFFTruckCrane.h"
#include "vehicles/Trailer.h"

class YardFrameAllocationTest : public GameFixture {};

TEST_F(YardFrameAllocationTest, DrivingWithTheTrailerAllocatesNothing) {
  LoadErrors errors;
  ASSERT_TRUE(game_->loadSceneNow(CRANESIM_SOURCE_DIR "/assets/scenes/yard-test.yaml", errors))
      << (errors.empty() ? "" : errors[0].text());
  Scene& s = *game_->scene();
  auto* hub = s.find("CraneTruck")->getComponent<ONOFFTruckCrane>();
  auto* keys = s.find("Keys")->getComponent<KeyController>();
  frames(10);
  hub->StartTruck();
  s.find("SemiTrailer")->getComponent<Trailer>()->JointTrailerTruckON();
  for (Key k : {keys->headlinghts, keys->turning}) {
    game_->input().setKey(k, true);
    frames(1);
    game_->input().setKey(k, false);
    frames(1);
  }
  for (Key k : {Key::W, Key::D, keys->uPTruckLift}) game_->input().setKey(k, true);
  frames(60);  // warm up: the engine loop started, buffers at their size
  counting_allocator::Scope scope;
  for (int i = 0; i < 120; ++i) {
    game_->input().addMouseDelta(1, 0.5f);
    frames(1);
  }
  EXPECT_EQ(scope.allocations(), 0u);
}
