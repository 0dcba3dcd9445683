// The pinned determinism hash: blind to rounding noise and to the two signs of one rotation,
// moved by any real change of a pose, active node or not.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/SceneImpl.h"
#include "engine/headless/TransformsHash.h"
#include "platform/scene.h"

namespace {
struct Nodes {
  Node* truck;   // turned, with a child
  Node* hook;    // the child: its world pose follows the truck's
  Node* pallet;  // inactive, at a round position
};

uint64_t hashAfter(const std::function<void(Nodes&)>& change) {
  auto scene = std::make_unique<Scene>("hash");
  setCurrentScene(scene.get());
  Nodes n;
  n.truck = scene->createNode("Truck");
  n.truck->setPosition({1.23f, 0.5f, -7.25f});
  n.truck->setRotation(Quat::euler(10, 30, 0));
  n.hook = scene->createNode("Hook", n.truck);
  n.hook->setLocalPosition({0, -2, 1});
  n.pallet = scene->createNode("Pallet");
  n.pallet->setPosition({0, 0.5f, 12});
  n.pallet->setActive(false);
  change(n);
  uint64_t h = transformsHash(*scene);
  scene.reset();
  setCurrentScene(nullptr);
  return h;
}
}  // namespace

TEST(TransformsHashTest, HoldsThroughNoiseAndMovesWithEveryRealChange) {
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
         n.pallet->translate({1e-6f, 0, 0}, Space::World);
       },
       false},
      {"-0 for 0",
       [](Nodes& n) {
         n.pallet->setPosition({-0.0f, 0.5f, 12});
       },
       false},
      {"the same turn with the other sign",
       [](Nodes& n) {
         Quat q = n.truck->rotation();
         n.truck->setRotation({-q.x, -q.y, -q.z, -q.w});
       },
       false},
      {"a child moved 1 mm",
       [](Nodes& n) {
         n.hook->translate({0, 0.001f, 0}, Space::World);
       },
       true},
      {"an inactive node moved 1 mm",
       [](Nodes& n) {
         n.pallet->translate({0, 0, 0.001f}, Space::World);
       },
       true},
      {"a turn of 0.01 degrees",
       [](Nodes& n) {
         n.hook->rotate({0, 0.01f, 0});
       },
       true},
      {"a node renamed", [](Nodes& n) { n.pallet->setName("Crate"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(hashAfter(c.change) != base, c.moves);
  }
  EXPECT_EQ(transformsHashText(0xab), "00000000000000ab");
}
