// The delivery cycle with real physics: spawn draws, pick-up triggers, the settle time of the
// delivery zone, the guidance arrow and the target colours.
#include "GameRig.h"
#include "game/SpawnCargoRandom.h"
#include "game/StartTimerDown.h"
#include "game/TimerScript.h"
#include "game/arrowDirection.h"
#include "game/cargoFinish.h"
#include "game/targetChangeColor.h"
#include "platform/render.h"

// Builds a small delivery scene and drives it by teleporting cargo and fork platform between
// triggers, stepping the physics after a move. Forks at the cargo count a pick-up, show the finish
// target and turn the arrow to it; cargo in the zone with the forks gone lets the settle time run;
// its end counts the delivery, removes the cargo, spawns the next and resets the scripts. Fields
// are filled before start(). StartTimerDown::count is static, so the pick-up triggers share it.
class DeliveryCycleTest : public GameRig {
 protected:
  // Spawn points along x at z = 6, the finish target with its zone, a spawner, the arrow, the
  // countdown and the stand-in fork platform.
  void build(int points, bool timed) {
    // The mode is a stored setting, written before start(). Nothing is written for the untimed
    // mode, so a test that runs both clears the settings between scenes.
    if (timed) settings().setString("GameMode", "TimeMode");
    addGround();
    game = gameManager();
    finish = scene_->createNode("FinishTarget");
    finish->setTag("Finish");
    trigger(finish);
    colour = finish->addComponent<targetChangeColor>();
    colour->_rend = {finish->addComponent<MeshRenderer>(),
                     scene_->createNode("Rim", finish)->addComponent<MeshRenderer>()};
    Node* zoneNode = scene_->createNode("Zone", finish);
    trigger(zoneNode);
    zone = zoneNode->addComponent<cargoFinish>();
    spawner = scene_->createNode("Spawner")->addComponent<SpawnCargoRandom>();
    for (int i = 0; i < points; ++i) {
      Node* p = scene_->createNode("P" + std::to_string(i));
      // Points stand 6 m apart, at x -9, -3, 3 and 9 when there are four, so 3 m triggers around
      // them do not overlap.
      p->setPosition({-9.0f + 6.0f * static_cast<float>(i), 0.5f, 6});
      spawner->spawnPoints.push_back(p);
    }
    Template cargoTemplate;
    LoadErrors errors;
    EXPECT_TRUE(
        game_->loader().loadTemplate("scenes/prefabs/cycle_cargo.yaml", cargoTemplate, errors));
    spawner->cargoPrefabs = {cargoTemplate};
    // The spawner gets the scene's own node, which it moves to the drawn point; the cargo is a
    // template that it copies.
    spawner->finishPrefabs = finish;
    Node* arrowNode = scene_->createNode("Arrow");
    arrowNode->setPosition({0, 4, -2});
    arrow = arrowNode->addComponent<arrowDirection>();
    // An arrow without a target stays idle, so it is given one, its own node, just to set it
    // searching.
    arrow->target = arrowNode;
    // Outside the timed mode it switches itself off, and nothing may start it.
    countdown = scene_->createNode("Timer")->addComponent<TimerScript>();
    countdown->txtTimer = text("TimerText");
    countdown->_gamemanager = game;
    countdown->TimerValue = 100;
    fork = &body("Fork", "ForkPlatform", {0, 0.3f, -6}, true, {1.2f, 0.2f, 1.2f})->node();
  }
  Node* cargo() const { return scene_->findWithTag("Cargo"); }
  // Teleports the fork platform beside a point (inside a 3 m trigger around it) or far away.
  void forkBeside(Vec3 p) {
    fork->setPosition({p.x, 0.3f, p.z - 1.2f});
    steps(2);
  }
  void forkAway() {
    fork->setPosition({0, 5, -6});
    steps(2);
  }

  GameManager* game = nullptr;
  Node* finish = nullptr;
  Node* fork = nullptr;
  targetChangeColor* colour = nullptr;
  cargoFinish* zone = nullptr;
  SpawnCargoRandom* spawner = nullptr;
  arrowDirection* arrow = nullptr;
  TimerScript* countdown = nullptr;
};

TEST_F(DeliveryCycleTest, ADrawThatHitsTheOtherPointIsRedrawnOnce) {
  build(2, false);
  start();
  // Redrawn once, a 2-point draw lands on the avoided point a quarter of the time: never with
  // "redraw until different", half the time with no redraw.
  int cargoOnF = 0, finishOnC = 0;
  for (int i = 0; i < 400; ++i) {
    spawner->spawnPointIndexF = 0;
    spawner->spawnCargo();
    cargoOnF += spawner->spawnPointIndexC == 0;
    spawner->spawnPointIndexC = 1;
    spawner->spawnFinish();
    finishOnC += spawner->spawnPointIndexF == 1;
  }
  // Expected are 400 * 1/2 * 1/2 = 100. The limits lie 40 away, more than four standard deviations
  // of about 8.7, so chance hardly fails the test, while the 0 and 200 of the other two rules fall
  // well outside.
  EXPECT_GT(cargoOnF, 60);
  EXPECT_LT(cargoOnF, 140);
  EXPECT_GT(finishOnC, 60);
  EXPECT_LT(finishOnC, 140);
  // The copy stands at its point's pose, found again by its tag.
  spawner->spawnCargo();
  const Node* newest = nullptr;
  // The loop above spawns many copies with this tag, so cargo() could return an old one; the last
  // tagged root is taken as the newest.
  for (Node* r : scene_->roots())
    if (r->compareTag("Cargo")) newest = r;
  ASSERT_NE(newest, nullptr);
  EXPECT_NEAR(Vec3::distance(newest->position(),
                             spawner->spawnPoints[spawner->spawnPointIndexC]->position()),
              0, 1e-4f);
  EXPECT_NEAR(Vec3::distance(finish->position(),
                             spawner->spawnPoints[spawner->spawnPointIndexF]->position()),
              0, 1e-4f);
}

TEST_F(DeliveryCycleTest, PickUpCountIsSharedByEveryPickUpTrigger) {
  for (bool timed : {true, false}) {
    SCOPED_TRACE(timed ? "timed" : "untimed");
    newScene();
    // Otherwise the "TimeMode" stored by the first pass would still hold in the untimed one.
    settings().deleteAll();
    build(4, timed);
    Node* dock = scene_->createNode("Dock");
    dock->setPosition({0, 0.5f, -12});
    trigger(dock);
    dock->addComponent<StartTimerDown>();
    start();
    steps(2);
    EXPECT_EQ(StartTimerDown::count, 0) << "a new scene starts afresh";
    EXPECT_FALSE(finish->activeSelf());

    forkBeside(cargo()->position());
    EXPECT_EQ(StartTimerDown::count, 1);
    EXPECT_TRUE(finish->activeSelf());
    EXPECT_TRUE(arrow->isFinish);
    EXPECT_EQ(countdown->TimedMode, timed);
    forkAway();
    EXPECT_FALSE(arrow->isFinish);

    // Undone by hand, so that the second pick-up shows which effects come back: the arrow and, in
    // timed mode, the countdown, but not the target.
    finish->setActive(false);
    countdown->TimedMode = false;
    // The added 1.2 cancels the offset in forkBeside(), which puts the platform right on the dock.
    forkBeside(dock->position() + Vec3{0, 0, 1.2f});
    EXPECT_EQ(StartTimerDown::count, 2);
    EXPECT_FALSE(finish->activeSelf()) << "shown only on the first pick-up";
    EXPECT_TRUE(arrow->isFinish);
    EXPECT_EQ(countdown->TimedMode, timed);
  }
}

TEST_F(DeliveryCycleTest, ACargoCountsTheSettleTimeAfterTheForksHaveLeft) {
  for (bool liftedOut : {false, true}) {
    SCOPED_TRACE(liftedOut ? "lifted out after the forks left" : "left in place");
    newScene();
    settings().deleteAll();
    build(4, true);
    start();
    steps(2);
    Ref<Node> first = cargo();
    forkBeside(first->position());
    ASSERT_TRUE(finish->activeSelf());
    first->setPosition(finish->position());
    forkBeside(finish->position());
    // Longer than the 105 steps that are enough below, so it is the forks that hold the delivery
    // back.
    steps(150);
    EXPECT_EQ(game->CollectedCargo, 0) << "forks inside: the settle time does not run";
    EXPECT_TRUE(zone->isCargo);
    EXPECT_EQ(colour->_rend[0]->material().color, colour->finishColor);

    // A known value with the countdown stopped, so the time added by the delivery can be read
    // exactly: 3 + 30 = 33.
    countdown->TimerValue = 3;
    countdown->TimedMode = false;
    forkAway();
    EXPECT_TRUE(zone->isForklift);
    // Both branches take 93 steps; with the 2 in forkAway() that makes 95, still too few for the
    // settle time of 2 s. Ten more make 105, and the delivery counts. Lifting the cargo out after
    // 20 of them changes nothing.
    if (liftedOut) {
      steps(20);
      first->setPosition({0, 0.5f, -15});
      steps(73);
    } else {
      steps(93);
    }
    EXPECT_EQ(game->CollectedCargo, 0);
    steps(10);
    ASSERT_EQ(game->CollectedCargo, 1);
    EXPECT_FALSE(first) << "removed when the settle time ran out";
    ASSERT_NE(cargo(), nullptr) << "the next cargo";
    EXPECT_FALSE(finish->activeSelf());
    EXPECT_FLOAT_EQ(countdown->TimerValue, 33);
    EXPECT_FALSE(countdown->TimedMode);
    EXPECT_EQ(StartTimerDown::count, 0);
    EXPECT_FALSE(arrow->isFinish);
    EXPECT_FALSE(zone->isCargo);
    EXPECT_FALSE(zone->isForklift);
    EXPECT_FLOAT_EQ(zone->timeDown, 2);
    for (auto& r : colour->_rend) EXPECT_EQ(r->material().color, colour->baseColor);
    steps(50);
    EXPECT_FLOAT_EQ(countdown->TimerValue, 33) << "held until the next pick-up";
    EXPECT_EQ(game->CollectedCargo, 1);
  }
}

TEST_F(DeliveryCycleTest, TargetColoursFollowCargoOnly) {
  addGround();
  Node* target = scene_->createNode("Target");
  trigger(target);
  auto* c = target->addComponent<targetChangeColor>();
  c->_rend = {target->addComponent<MeshRenderer>(),
              scene_->createNode("Rim", target)->addComponent<MeshRenderer>()};
  Node* crate = &body("Crate", "Cargo", {0, 0.5f, -6})->node();
  Node* other = &body("Other", "kargo", {4, 0.5f, -6})->node();
  start();
  steps(2);
  auto colours = [&] {
    return std::vector<Color>{c->_rend[0]->material().color, c->_rend[1]->material().color};
  };
  const std::vector<Color> white(2, Color::white());
  other->setPosition({0, 0.5f, 0});
  steps(3);
  EXPECT_EQ(colours(), white);
  crate->setPosition({0.5f, 0.5f, 0.5f});
  steps(3);
  EXPECT_EQ(colours(), std::vector<Color>(2, c->finishColor));
  crate->setPosition({0, 0.5f, -6});
  steps(3);
  EXPECT_EQ(colours(), std::vector<Color>(2, c->baseColor));
  c->_rend[0]->material().color = Color::red();
  c->ChangeColor();
  EXPECT_EQ(colours(), std::vector<Color>(2, c->baseColor));
}

TEST_F(DeliveryCycleTest, ArrowReaimsAndTakesANewTargetOnceItsOwnIsDestroyed) {
  Node* crate = scene_->createNode("Crate");
  crate->setTag("Cargo");
  crate->setPosition({5, 0, 0});
  Node* goal = scene_->createNode("Goal");
  goal->setTag("Finish");
  goal->setPosition({0, 0, 5});
  auto* a = scene_->createNode("Arrow")->addComponent<arrowDirection>();
  a->target = goal;
  auto* idle = scene_->createNode("Idle")->addComponent<arrowDirection>();
  start();
  frames(1);
  // The target given was goal; with isFinish false the search goes by the tag "Cargo" and replaces
  // it.
  EXPECT_EQ(a->target.get(), crate);
  EXPECT_NEAR(Vec3::distance(a->node().forward(), {1, 0, 0}), 0, 1e-4f);
  a->isFinish = true;
  frames(1);
  EXPECT_EQ(a->target.get(), goal);
  EXPECT_NEAR(Vec3::distance(a->node().forward(), {0, 0, 1}), 0, 1e-4f);

  goal->setActive(false);  // no active "Finish": target and aim stay
  // The crate moves so that a wrong switch to it would show as a new aim, (-1, 0, 0).
  crate->setPosition({-5, 0, 0});
  frames(1);
  EXPECT_EQ(a->target.get(), goal);
  EXPECT_NEAR(Vec3::distance(a->node().forward(), {0, 0, 1}), 0, 1e-4f);

  scene_->destroy(goal);
  a->isFinish = true;
  frames(2);
  // The reference empties with its node, and while isFinish is true no "Finish" is left to find.
  EXPECT_FALSE(a->target) << "nothing to take yet: the aim stays";
  EXPECT_NEAR(Vec3::distance(a->node().forward(), {0, 0, 1}), 0, 1e-4f);
  a->isFinish = false;
  frames(1);
  EXPECT_EQ(a->target.get(), crate) << "a destroyed target is replaced by the same search";
  EXPECT_NEAR(Vec3::distance(a->node().forward(), {-1, 0, 0}), 0, 1e-4f);
  // Having once had a target is what counts: a lost one is replaced, but this arrow never had one.
  EXPECT_FALSE(idle->target) << "an arrow given no target stays idle";
  EXPECT_NEAR(Vec3::distance(idle->node().forward(), {0, 0, 1}), 0, 1e-4f);
}
