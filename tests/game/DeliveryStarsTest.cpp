// Stars recorded as the deliveries of the cycle are made, the level completed at the last
// figure, and a counted cargo unloaded from the place it was set down on.
#include "GameRig.h"
#include "engine/levels/LevelService.h"
#include "game/CargoUnload.h"
#include "game/DeliveryStars.h"

class DeliveryStarsTest : public GameRig {
 protected:
  LevelService& levels() { return game_->levels(); }
  bool star(int n) { return levels().boolProperty("test-cycle", "star_" + std::to_string(n)); }
};

TEST_F(DeliveryStarsTest, EachDeliveryRecordsItsStarAtOnceAndTheLastShowsThePanel) {
  newScene("delivery-cycle");  // the scene of level "test-cycle"
  GameManager* g = gameManager();
  Node* panel = element("LevelComplete");
  panel->setActive(false);
  auto* d = scene_->createNode("Stars")->addComponent<DeliveryStars>();
  d->starDeliveries = {1, 2, 4};
  d->levelbasarili = panel;
  d->starsText = text("StarsText");
  start();
  struct Step {
    int delivered;
    int stars;
    bool shown;
  };
  for (Step s : {Step{0, 0, false}, Step{1, 1, false}, Step{2, 2, false}, Step{3, 2, false},
                 Step{4, 3, true}}) {
    SCOPED_TRACE(s.delivered);
    while (g->CollectedCargo < s.delivered) g->AddCargo();
    steps(1);
    EXPECT_EQ(d->stars, s.stars);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(star(n), n <= s.stars) << n;
    EXPECT_EQ(panel->activeSelf(), s.shown);
  }
  EXPECT_EQ(d->starsText->text, "Stars: 3 of 3");
}

TEST_F(DeliveryStarsTest, ACountedCargoInTheFinishIsUnloadedAndOneOutsideStays) {
  addGround();
  GameManager* g = gameManager();
  Node* finish = scene_->createNode("Finish");
  finish->setTag("Finish");
  trigger(finish);
  RigidBody* delivered = body("Delivered", "Cargo", {0, 0.5f, 0});
  RigidBody* waiting = body("Waiting", "Cargo", {6, 0.5f, 0});
  for (RigidBody* b : {delivered, waiting}) b->node().addComponent<CargoUnload>()->delay = 1;
  const Ref<Node> gone(&delivered->node()), kept(&waiting->node());  // read as gone once destroyed
  start();
  steps(10);
  g->AddCargo();
  steps(40);  // 0.8 s: not yet
  EXPECT_TRUE(gone);
  steps(15);
  EXPECT_FALSE(gone);
  EXPECT_TRUE(kept);
}
