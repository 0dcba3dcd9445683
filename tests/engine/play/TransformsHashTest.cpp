// The pinned determinism hash: blind to rounding noise, to the two signs of one rotation and to
// everything physics does not decide (nodes without a body, bodies out of the world); moved by
// any real change of a body's pose or velocity.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "RunProgram.h"
#include "engine/play/TransformsHash.h"
#include "engine/scene/SceneImpl.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace {
struct Nodes {
  Node* truck;   // a body, turned, with a child
  Node* camera;  // the child, no body: its world pose follows the truck's
  Node* crate;   // a body at a round position
  Node* pallet;  // a body on an inactive node: out of the world
  RigidBody* truckBody;
};

uint64_t hashAfter(const std::function<void(Nodes&)>& change) {
  auto scene = std::make_unique<Scene>("hash");
  setCurrentScene(scene.get());
  Nodes n;
  n.truck = scene->createNode("Truck");
  n.truck->setPosition({1.23f, 0.5f, -7.25f});
  n.truck->setRotation(Quat::euler(10, 30, 0));
  n.truckBody = n.truck->addComponent<RigidBody>();
  n.truckBody->velocity = {0.5f, 0, 2};
  n.camera = scene->createNode("Camera", n.truck);
  n.camera->setLocalPosition({0, -2, 1});
  n.crate = scene->createNode("Crate");
  n.crate->setPosition({0, 0.5f, 12});
  n.crate->addComponent<RigidBody>();
  n.pallet = scene->createNode("Pallet");
  n.pallet->setPosition({3, 0.5f, 12});
  n.pallet->addComponent<RigidBody>();
  n.pallet->setActive(false);
  change(n);
  uint64_t h = transformsHash(*scene);
  scene.reset();
  setCurrentScene(nullptr);
  return h;
}
}  // namespace

TEST(TransformsHashTest, MovesWithWhatPhysicsDecidesAndNothingElse) {
  const uint64_t base = hashAfter([](Nodes&) {});
  struct Case {
    const char* what;
    std::function<void(Nodes&)> change;
    bool moves;
  };
  const Case cases[] = {
      {"the same scene again", [](Nodes&) {}, false},
      {"a 1e-6 m nudge",
       [](Nodes& n) {
         n.crate->translate({1e-6f, 0, 0}, Space::World);
       },
       false},
      {"-0 for 0",
       [](Nodes& n) {
         n.crate->setPosition({-0.0f, 0.5f, 12});
       },
       false},
      {"the same turn with the other sign",
       [](Nodes& n) {
         Quat q = n.truck->rotation();
         n.truck->setRotation({-q.x, -q.y, -q.z, -q.w});
       },
       false},
      {"the camera moved 1 m",
       [](Nodes& n) {
         n.camera->translate({0, 1, 0}, Space::World);
       },
       false},
      {"a sound node added", [](Nodes& n) { n.truck->scene().createNode("EngineSound", n.truck); },
       false},
      {"a body out of the world moved",
       [](Nodes& n) {
         n.pallet->translate({0, 0, 1}, Space::World);
       },
       false},
      {"a body moved 1 mm",
       [](Nodes& n) {
         n.crate->translate({0, 0.001f, 0}, Space::World);
       },
       true},
      {"a turn of 0.01 degrees",
       [](Nodes& n) {
         n.truck->rotate({0, 0.01f, 0});
       },
       true},
      {"a velocity 1 cm/s off", [](Nodes& n) { n.truckBody->velocity.z += 0.01f; }, true},
      {"a spin of 0.01 rad/s", [](Nodes& n) { n.truckBody->angularVelocity.y = 0.01f; }, true},
      {"a body brought into the world", [](Nodes& n) { n.pallet->setActive(true); }, true},
      {"a body renamed", [](Nodes& n) { n.crate->setName("Beam"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(hashAfter(c.change) != base, c.moves);
  }
  EXPECT_EQ(transformsHashText(0xab), "00000000000000ab");
}

// The purpose-built yard, pinned on its own: its pin moves only when physics does.
TEST(TransformsHashTest, TheDeterminismYardHoldsItsPin) {
  const ProgramRun r = runCranesim({"--headless", "--play", "assets/plays/determinism.yaml"});
  EXPECT_EQ(r.status, 0) << r.output;
}
