// The car course runs its frames without heap allocation while the geared car is driven with
// both pedals and the steering wheel: the read-outs changing, the engine pitch, the skid.
#include <cmath>

#include "engine/CountingAllocator.h"
#include "engine/GameFixture.h"
#include "engine/ui/UiSystem.h"
#include "vehicles/AccelBtn.h"
#include "vehicles/Brake_btn.h"
#include "vehicles/NewCarController.h"

class CarFrameAllocationTest : public GameFixture {};

TEST_F(CarFrameAllocationTest, DrivingWithPedalsAndWheelAllocatesNothing) {
  LoadErrors errors;
  ASSERT_TRUE(game_->loadSceneNow(CRANESIM_SOURCE_DIR "/assets/scenes/car-course.yaml", errors))
      << (errors.empty() ? "" : errors[0].text());
  Scene& s = *game_->scene();
  UiSystem& ui = s.impl().system<UiSystem>();
  Vec2 gas, brake, wheel;
  ASSERT_TRUE(ui.screenCenterOf(*s.find("Controls/Gas"), gas));
  ASSERT_TRUE(ui.screenCenterOf(*s.find("Controls/Brake"), brake));
  ASSERT_TRUE(ui.screenCenterOf(*s.find("Controls/Wheel"), wheel));
  auto* car = s.find("GearedCar")->getComponent<NewCarController>();
  frames(2);
  ui.pointerDown(1, gas);
  ui.pointerDown(0, wheel + Vec2{100, 0});
  frames(60);
  ui.pointerDown(2, brake);  // both pedals at once from here (a press writes its log line)
  frames(60);                // warm up: the engine loop playing, event queues at their size
  counting_allocator::Scope scope;
  for (int i = 0; i < 240; ++i) {
    const float a = 0.3f * std::sin(0.1f * static_cast<float>(i));
    ui.pointerMove(0, wheel + Vec2{100 * std::cos(a), 100 * std::sin(a)});
    frames(1);
  }
  EXPECT_EQ(scope.allocations(), 0u);
  EXPECT_TRUE(s.find("Controls/Gas")->getComponent<AccelBtn>()->accel);
  EXPECT_TRUE(s.find("Controls/Brake")->getComponent<Brake_btn>()->brake);
  EXPECT_GT(car->CurrentSpeed(), 5);
}
