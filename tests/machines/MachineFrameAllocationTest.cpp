// The forklift level and the machine yard run their frames without heap allocation with every
// control held: driving and steering with the fork rising, every joint's button and chord.
#include "engine/CountingAllocator.h"
#include "engine/GameFixture.h"
#include "machines/MovePos.h"
#include "machines/RotatePosA.h"
#include "machines/RotatePosB.h"
#include "platform/ui.h"

class MachineFrameAllocationTest : public GameFixture {
 protected:
  void load(const char* scene) {
    LoadErrors errors;
    ASSERT_TRUE(
        game_->loadSceneNow(std::string(CRANESIM_SOURCE_DIR "/assets/scenes/") + scene, errors))
        << (errors.empty() ? "" : errors[0].text());
  }
  void expectNoAllocation() {
    frames(60);  // warm up
    counting_allocator::Scope scope;
    frames(120);
    EXPECT_EQ(scope.allocations(), 0u);
  }
};

TEST_F(MachineFrameAllocationTest, TheForkliftLevelWithEveryControlHeldAllocatesNothing) {
  load("level-5.yaml");
  frames(2);
  game_->input().overrideAxis("Vertical", 1);
  game_->input().overrideAxis("Horizontal", 1);
  game_->input().setKey(Key::PageUp, true);
  game_->scene()->find("ForkControls/ForkSlider")->getComponent<Slider>()->setValue(1);
  expectNoAllocation();
}

TEST_F(MachineFrameAllocationTest, TheMachineYardWithEveryJointHeldAllocatesNothing) {
  load("machines.yaml");
  Scene& s = *game_->scene();
  Node* excavator = s.find("Excavator");
  auto* b = excavator->getComponent<RotatePosB>();
  b->anakolkaldirbuton(), b->onkovakaldirbuton();
  excavator->getComponent<RotatePosA>()->ucacbuton();
  s.find("ScissorLift")->getComponent<MovePos>()->birincikoluzaltbuton();
  for (Key k : {Key::J, Key::I, Key::U, Key::M, Key::H, Key::T, Key::Y})
    game_->input().setKey(k, true);
  expectNoAllocation();
}
