// The backhoe level runs its frames without heap allocation with every control held at once:
// every on-screen button of the arm and the loader pressed, every key of every machine chord
// held (the cab's doors swinging too), with the handbrake on.
#include "engine/CountingAllocator.h"
#include "engine/GameFixture.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace {
int pressEveryButton(Node& n) {
  int pressed = 0;
  if (auto* t = n.getComponent<EventTrigger>()) {
    t->fire(EventTrigger::EventType::PointerDown, {});
    ++pressed;
  }
  for (Node* c : n.children()) pressed += pressEveryButton(*c);
  return pressed;
}

int holdEveryMachineKey(InputState& input, Node& n) {
  int held = 0;
  for (auto& c : n.components())
    if (const TypeDesc* d = c->type())
      for (const FieldDesc& f : d->fields)
        if (f.kind == FieldKind::Key && d->name != "CarControllerEX") {
          input.setKey(*static_cast<Key*>(f.address(*c)), true);
          ++held;
        }
  for (Node* c : n.children()) held += holdEveryMachineKey(input, *c);
  return held;
}
}  // namespace

class BackhoeFrameAllocationTest : public GameFixture {};

TEST_F(BackhoeFrameAllocationTest, EveryControlHeldAllocatesNothing) {
  LoadErrors errors;
  ASSERT_TRUE(game_->loadSceneNow(CRANESIM_SOURCE_DIR "/assets/scenes/level-6.yaml", errors))
      << (errors.empty() ? "" : errors[0].text());
  Scene& s = *game_->scene();
  frames(10);
  EXPECT_EQ(pressEveryButton(*s.find("BackhoeControls")), 18);
  EXPECT_GT(holdEveryMachineKey(game_->input(), *s.find("BackhoeLoader")), 40);
  // The handbrake held too: the machine stands, so no new contact pair grows the physics
  // world's caches while it is measured.
  game_->input().setKey(Key::LeftShift, true);
  frames(120);  // warm up: the door sounds played, the joints at their ends, buffers at size
  counting_allocator::Scope scope;
  frames(120);
  EXPECT_EQ(scope.allocations(), 0u);
}
