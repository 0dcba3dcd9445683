// Ray casts against the scene's colliders.
#include "engine/physics/PhysicsFixture.h"

// Casts rays into small scenes of ground and boxes and compares the hits with positions worked out
// by hand. One test lets the scene settle and then runs a table of hits and misses; the other
// casts between steps, watching a counter on the world and colliders added since the last step.
class PhysicsQueryTest : public PhysicsFixture {};

TEST_F(PhysicsQueryTest, RaycastHitsTheNearestSolidColliderOrMisses) {
  PlaneCollider* ground = addGround();
  RigidBody* box = addBox("Box", {0, 0.5f, 0});
  Node* zone = scene_->createNode("Zone");
  zone->setPosition({0, 3, 0});
  auto* trigger = zone->addComponent<BoxCollider>();
  trigger->isTrigger = true;
  start();
  seconds(1);
  struct Case {
    const char* name;
    Vec3 origin, direction;
    float maxDistance;
    bool hitTriggers;
    const Collider* collider;  // null: a miss
    Vec3 point, normal;
  };
  const Collider* boxShape = box->getComponent<Collider>();
  // The settled box has its top at y 1. The first direction has length 2, yet the distance
  // expected is still in metres, 10 - 1 = 9. The trigger's top is 3 + 0.5 = 3.5. The 8.5 m ray
  // ends at y 1.5, short of the box, and a ray starting inside the box does not report the face it
  // leaves by.
  const Case cases[] = {
      {"onto the box, through the trigger",
       {0, 10, 0},
       {0, -2, 0},
       20,
       false,
       boxShape,
       {0, 1, 0},
       {0, 1, 0}},
      {"triggers asked for", {0, 10, 0}, {0, -1, 0}, 20, true, trigger, {0, 3.5f, 0}, {0, 1, 0}},
      {"side of the box",
       {-5, 0.5f, 0.2f},
       {1, 0, 0},
       20,
       false,
       boxShape,
       {-0.5f, 0.5f, 0.2f},
       {-1, 0, 0}},
      {"beside the box to the ground",
       {2, 5, 0},
       {0, -1, 0},
       20,
       false,
       ground,
       {2, 0, 0},
       {0, 1, 0}},
      {"too short", {0, 10, 0}, {0, -1, 0}, 8.5f, false, nullptr, {}, {}},
      {"away from everything", {0, 10, 0}, {0, 1, 0}, Physics::kInfinity, false, nullptr, {}, {}},
      {"from inside the box", {0, 0.5f, 0}, {1, 0, 0}, 20, false, nullptr, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    const bool any = Physics::raycast(c.origin, c.direction, c.maxDistance, hit, c.hitTriggers);
    EXPECT_EQ(any, c.collider != nullptr);
    if (!c.collider) continue;
    EXPECT_EQ(hit.collider, c.collider);
    EXPECT_LT(Vec3::distance(hit.point, c.point), 2e-3f);
    EXPECT_LT(Vec3::distance(hit.normal, c.normal), 5e-3f);  // the box settles a hair askew
    EXPECT_NEAR(hit.distance, Vec3::distance(c.origin, c.point), 2e-3f);
  }
  // With the last argument left out the ray passes the trigger and reaches the box, so triggers
  // are ignored by default.
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.rigidbody(), box);
  EXPECT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}));
  EXPECT_FALSE(Physics::raycast({0, 10, 0}, {0, 1, 0}));
}

TEST_F(PhysicsQueryTest, RaysLeaveFieldPollsToStepsButSeeNewColliders) {
  addGround();
  start();
  steps(2);
  // Fifty rays with no step between them must leave the counter alone; three steps then add
  // exactly three.
  const uint64_t before = world().fieldPolls();
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}));
  EXPECT_EQ(world().fieldPolls(), before);
  steps(3);
  EXPECT_EQ(world().fieldPolls(), before + 3);
  // A collider added between frames is in the next ray's world.
  RigidBody* box = addBox("Box", {0, 5, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.rigidbody(), box);
  // The body a ray builds keeps the centre of mass set before it.
  RigidBody* other = addBox("Other", {4, 5, 0});
  other->centerOfMass = {0, -0.3f, 0};
  EXPECT_TRUE(Physics::raycast({4, 10, 0}, {0, -1, 0}));
  EXPECT_EQ(other->centerOfMass, (Vec3{0, -0.3f, 0}));
}
