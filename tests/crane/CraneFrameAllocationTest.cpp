// The crane test scene runs its frames without heap allocation, every crane motion at once.
#include "core/Log.h"
#include "crane/CraneController.h"
#include "crane/KeyController.h"
#include "crane/Props.h"
#include "engine/CountingAllocator.h"
#include "engine/GameFixture.h"

class CraneFrameAllocationTest : public GameFixture {};

TEST_F(CraneFrameAllocationTest, EveryLatchAndKeyHeldAllocatesNothing) {
  LoadErrors errors;
  ASSERT_TRUE(game_->loadSceneNow(CRANESIM_SOURCE_DIR "/assets/scenes/crane-test.yaml", errors))
      << (errors.empty() ? "" : errors[0].text());
  auto* crane = game_->scene()->find("CraneTruck")->getComponent<CraneController>();
  auto* keys = game_->scene()->find("Keys")->getComponent<KeyController>();
  frames(1);
  crane->onOffCrane_Bool = true;
  game_->input().setKey(keys->onOffHook, true);  // released by key: the keyboard acts too
  frames(1);
  game_->input().setKey(keys->onOffHook, false);
  using C = CraneController;
  for (void (C::*press)() :
       {&C::ayakgenisac, &C::ayakdaraltkapat, &C::ayaklariactir, &C::ayaklarikapattir,
        &C::koluzatac, &C::kolkisaltac, &C::koluindir, &C::kolukaldir, &C::kabinsagac,
        &C::kabinsolac, &C::halatindirac, &C::halatkaldirac})
    (crane->*press)();
  for (const KeyController::Binding& b : KeyController::bindings())
    if (b.member != &KeyController::onOffHook && b.member != &KeyController::cargoCapture)
      game_->input().setKey(keys->*b.member, true);
  game_->scene()->find("Cargo")->getComponent<Props>()->bagla();  // its sling redrawn too
  frames(30);  // warm up: cable and sling buffers at their size
  counting_allocator::Scope scope;
  frames(120);
  EXPECT_EQ(scope.allocations(), 0u);
}
