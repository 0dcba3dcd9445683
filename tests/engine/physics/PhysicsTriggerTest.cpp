// Trigger events after each step: enter, stay, exit on both sides, and colliders leaving.
#include <btBulletDynamicsCommon.h>

#include <string>
#include <vector>

#include "engine/physics/PhysicsFixture.h"

namespace {
// Records the trigger hooks it hears, optionally only for one tag.
class TriggerLog : public Behaviour {
 public:
  std::string onlyTag;
  std::vector<std::string> events;
  void onTriggerEnter(Collider& c) override { note("enter", c); }
  void onTriggerStay(Collider& c) override { note("stay", c); }
  void onTriggerExit(Collider& c) override { note("exit", c); }

 private:
  void note(const char* what, Collider& c) {
    if (onlyTag.empty() || c.compareTag(onlyTag))
      events.push_back(std::string(what) + " " + c.tag());
  }
};

// Checks a log is one enter, then only stays, then one exit of the given tag.
void expectPassage(const std::vector<std::string>& log, const std::string& tag) {
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front(), "enter " + tag);
  EXPECT_EQ(log.back(), "exit " + tag);
  for (size_t i = 1; i + 1 < log.size(); ++i) EXPECT_EQ(log[i], "stay " + tag) << i;
}
}  // namespace

class PhysicsTriggerTest : public PhysicsFixture {
 protected:
  Collider* addZone(Vec3 position, Vec3 size) {
    Node* n = scene_->createNode("Zone");
    n->setPosition(position);
    auto* box = n->addComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = true;
    return box;
  }
  // A body gliding along +x at 2 m/s, gravity off.
  RigidBody* addGlider(const std::string& name, const std::string& tag, Vec3 position) {
    RigidBody* rb = addBox(name, position, {0.5f, 0.5f, 0.5f});
    rb->node().setTag(tag);
    rb->useGravity = false;
    rb->velocity = {2, 0, 0};
    return rb;
  }
};

TEST_F(PhysicsTriggerTest, BodyPassingThroughEntersStaysAndExitsOnBothSides) {
  Collider* zone = addZone({0, 1, 0}, {2, 2, 2});
  zone->node().setTag("Zone");
  auto* zoneLog = zone->node().addComponent<TriggerLog>();
  zoneLog->onlyTag = "Cargo";
  RigidBody* cargo = addGlider("Cargo", "Cargo", {-3, 1, 0});
  // The cargo's collider sits on a child: the body's node hears its triggers too.
  cargo->node().getComponent<BoxCollider>()->setEnabled(false);
  Node* shell = scene_->createNode("Shell", &cargo->node());
  shell->setTag("Cargo");
  shell->addComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
  auto* cargoLog = cargo->node().addComponent<TriggerLog>();
  addGlider("Other", "Other", {-3, 1, 0.8f});
  start();
  seconds(3.5f);  // from x = −3 to x = 4
  expectPassage(zoneLog->events, "Cargo");
  expectPassage(cargoLog->events, "Zone");
  // Inside while the boxes overlap: 2.5 m of travel at 2 m/s, give or take a step.
  EXPECT_NEAR(static_cast<float>(zoneLog->events.size()), 2.5f / 2 / kStep, 2);
  EXPECT_EQ(world().triggerPairCount(), 0u);
}

TEST_F(PhysicsTriggerTest, ColliderLeavingMidOverlapSendsNoExitAndEntersAgainOnReturn) {
  enum class Leave { Disable, Deactivate, Destroy };
  const Leave ways[] = {Leave::Disable, Leave::Deactivate, Leave::Destroy};
  for (Leave way : ways) {
    SCOPED_TRACE(static_cast<int>(way));
    newScene();
    Collider* zone = addZone({0, 1, 0}, {3, 2, 3});
    auto* log = zone->node().addComponent<TriggerLog>();
    RigidBody* box = addBox("Box", {0, 1, 0}, {0.5f, 0.5f, 0.5f});
    box->node().setTag("Cargo");
    box->useGravity = false;
    Collider* shape = box->getComponent<Collider>();
    start();
    steps(3);
    ASSERT_EQ(log->events.size(), 3u);
    EXPECT_EQ(log->events[0], "enter Cargo");
    log->events.clear();
    switch (way) {
      case Leave::Disable:
        shape->setEnabled(false);
        break;
      case Leave::Deactivate:
        box->node().setActive(false);
        break;
      case Leave::Destroy:
        scene_->destroy(shape);
        break;
    }
    steps(5);
    EXPECT_TRUE(log->events.empty());
    EXPECT_EQ(world().triggerPairCount(), 0u);
    if (way == Leave::Destroy) continue;
    way == Leave::Disable ? shape->setEnabled(true) : box->node().setActive(true);
    steps(2);
    ASSERT_EQ(log->events.size(), 2u);
    EXPECT_EQ(log->events[0], "enter Cargo");
    EXPECT_EQ(log->events[1], "stay Cargo");
  }
}

TEST_F(PhysicsTriggerTest, CompoundBodyEntersChildByChildAndKeepsNoContactManifolds) {
  Collider* zone = addZone({0, 1, 0}, {3, 2, 3});
  auto* log = zone->node().addComponent<TriggerLog>();
  // Two shells on one body, both inside the zone, and one outside it.
  RigidBody* body = addBox("Body", {0, 1, 0}, {0.4f, 0.4f, 0.4f});
  body->useGravity = false;
  body->getComponent<BoxCollider>()->setEnabled(false);
  const char* tags[] = {"Left", "Right", "Far"};
  const Vec3 at[] = {{-0.8f, 0, 0}, {0.8f, 0, 0}, {0, 0, 4}};
  for (int i = 0; i < 3; ++i) {
    Node* shell = scene_->createNode(tags[i], &body->node());
    shell->setLocalPosition(at[i]);
    shell->setTag(tags[i]);
    shell->addComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
  }
  start();
  steps(2);
  ASSERT_EQ(log->events.size(), 4u);
  EXPECT_EQ(log->events[0], "enter Left");
  EXPECT_EQ(log->events[1], "enter Right");
  EXPECT_EQ(log->events[2], "stay Left");
  EXPECT_EQ(log->events[3], "stay Right");
  EXPECT_EQ(world().triggerPairCount(), 2u);
  EXPECT_EQ(world().bullet().getDispatcher()->getNumManifolds(), 0);
}

TEST_F(PhysicsTriggerTest, SleepingBodyStaysWithoutRetestsAndExitsOnceWoken) {
  addGround();
  Collider* zone = addZone({0, 1, 0}, {3, 2, 3});
  auto* log = zone->node().addComponent<TriggerLog>();
  RigidBody* box = addBox("Box", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
  box->node().setTag("Cargo");
  start();
  seconds(4);  // settled and asleep
  ASSERT_TRUE(box->isSleeping());
  log->events.clear();
  const uint64_t tests = world().triggerShapeTests();
  steps(50);
  EXPECT_LE(world().triggerShapeTests(), tests + 1);  // at most the first still step
  ASSERT_EQ(log->events.size(), 50u);
  for (const std::string& e : log->events) EXPECT_EQ(e, "stay Cargo");
  log->events.clear();
  box->velocity = {6, 0, 0};  // woken and sent out
  seconds(1.5f);
  ASSERT_FALSE(log->events.empty());
  EXPECT_EQ(log->events.back(), "exit Cargo");
  EXPECT_EQ(world().triggerPairCount(), 0u);
}
