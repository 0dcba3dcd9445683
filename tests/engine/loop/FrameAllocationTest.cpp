// A steady-state frame allocates nothing: hooks, physics catch-up, routines and input alike.
#include "core/Time.h"
#include "engine/CountingAllocator.h"
#include "engine/GameFixture.h"

namespace {
class Spinner : public Behaviour {
 public:
  void onFrame() override { node().rotate(Vec3{0, 1, 0}, 90 * Time::deltaTime()); }
  void onPhysicsStep() override { node().translate(Vec3{0, 0, 0.01f}); }
  Routine blink() {
    for (;;) {
      node().setActive(true);
      co_await WaitSeconds{0.35f};
    }
  }
};
}  // namespace

class FrameAllocationTest : public GameFixture {};

TEST_F(FrameAllocationTest, SteadyFramesOfAThousandObjectsDoNotAllocate) {
  for (int i = 0; i < 1000; ++i)
    scene_->createNode("N" + std::to_string(i))->addComponent<Spinner>();
  start();
  auto* s = scene_->find("N0")->getComponent<Spinner>();
  s->startRoutine("blink", s->blink());
  game_->input().setKey(Key::A, true);
  frames(30);  // warm up: starts done, vectors at their size
  counting_allocator::Scope scope;
  for (int i = 0; i < 120; ++i) game_->frame(i % 2 ? 1.0f / 60 : 1.0f / 30);
  EXPECT_EQ(scope.allocations(), 0u);
}
