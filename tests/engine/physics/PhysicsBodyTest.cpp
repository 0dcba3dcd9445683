// Rigid bodies on real Bullet: resting, tipping, kinematic pushing and carrying.
#include <algorithm>
#include <cmath>

#include "core/Time.h"
#include "engine/physics/PhysicsFixture.h"
#include "platform/registry.h"

namespace {
float tiltDegrees(const Node& n) {
  return std::acos(std::clamp(Vec3::dot(n.up(), Vec3::up()), -1.0f, 1.0f)) * 57.2957795f;
}

// Turns its node about +y every physics step.
class Turner : public Behaviour {
 public:
  float degreesPerSecond = 45;
  void onPhysicsStep() override {
    node().rotate(Vec3::up(), degreesPerSecond * Time::deltaTime(), Space::World);
  }
};

// Drives a kinematic body along +x through the body, one step at a time.
class Mover : public Behaviour {
 public:
  float speed = 1;
  void onPhysicsStep() override {
    auto* rb = getComponent<RigidBody>();
    rb->movePosition(node().position() + Vec3{speed * Time::deltaTime(), 0, 0});
  }
};
}  // namespace

class PhysicsBodyTest : public PhysicsFixture {};

TEST_F(PhysicsBodyTest, DroppedShapesRestAtTheirHalfHeight) {
  struct Case {
    const char* name;
    ColliderShape shape;
    float halfHeight;
  };
  const Case cases[] = {{"box", ColliderShape::Box, 0.4f},
                        {"sphere", ColliderShape::Sphere, 0.3f},
                        {"capsule", ColliderShape::Capsule, 0.75f},
                        {"cylinder", ColliderShape::Cylinder, 0.5f}};
  addGround();
  float x = 0;
  for (const Case& c : cases) {
    Node* n = scene_->createNode(c.name);
    n->setPosition({x += 3, 3, 0});
    n->addComponent<RigidBody>()->mass = 2;
    switch (c.shape) {
      case ColliderShape::Box:
        n->addComponent<BoxCollider>()->size = {1, 0.8f, 1};
        break;
      case ColliderShape::Sphere:
        n->addComponent<SphereCollider>()->radius = 0.3f;
        break;
      case ColliderShape::Capsule: {
        auto* k = n->addComponent<CapsuleCollider>();
        k->radius = 0.3f;
        k->height = 1.5f;
        break;
      }
      default: {
        auto* k = n->addComponent<CylinderCollider>();
        k->radius = 0.5f;
        k->height = 1;
      }
    }
  }
  start();
  seconds(3);
  for (const Case& c : cases) {
    Node* n = scene_->find(c.name);
    EXPECT_NEAR(n->position().y, c.halfHeight, 0.02f) << c.name;
    EXPECT_LT(n->getComponent<RigidBody>()->velocity.length(), 0.05f) << c.name;
  }
}

TEST_F(PhysicsBodyTest, CentreOfMassDecidesHowATiltedBodyTips) {
  // A 0.5 × 2 × 0.5 box leaning 25° on its lowest edge: with the centre of mass in the middle
  // it falls over; with it low near the base, it rocks back and stays up.
  struct Case {
    bool automatic;
    Vec3 com;
    bool fallsOver;
  };
  const Case cases[] = {{true, {}, true}, {false, {0, -0.9f, 0}, false}};
  addGround();
  const Quat lean = Quat::euler(0, 0, 25);
  const float lowest = (lean * Vec3{-0.25f, -1, 0}).y;
  RigidBody* bodies[2];
  for (int i = 0; i < 2; ++i) {
    bodies[i] =
        addBox("Post" + std::to_string(i), {i * 4.0f, -lowest + 0.002f, 0}, {0.5f, 2, 0.5f});
    bodies[i]->node().setRotation(lean);
    if (!cases[i].automatic) bodies[i]->centerOfMass = cases[i].com;
  }
  start();
  float largest[2] = {0, 0};
  for (int s = 0; s < 150; ++s) {
    steps(1);
    for (int i = 0; i < 2; ++i) largest[i] = std::max(largest[i], tiltDegrees(bodies[i]->node()));
  }
  for (int i = 0; i < 2; ++i) {
    if (cases[i].fallsOver)
      EXPECT_GT(tiltDegrees(bodies[i]->node()), 60) << i;
    else
      EXPECT_LT(largest[i], 26) << i;
  }
  EXPECT_NEAR(bodies[0]->centerOfMass.y, 0, 1e-5f);  // automatic: the collider's centre
}

TEST_F(PhysicsBodyTest, KinematicPlatformMovedThroughTheBodyCarriesABox) {
  addGround();
  RigidBody* platform = addBox("Platform", {0, 1, 0}, {4, 0.2f, 4});
  platform->isKinematic = true;
  RigidBody* box = addBox("Box", {0, 1.6f, 0}, {0.5f, 0.5f, 0.5f});
  start();
  seconds(5);  // the box settles and falls asleep once the platform does
  EXPECT_TRUE(box->isSleeping());
  platform->node().addComponent<Mover>();
  seconds(2);
  EXPECT_NEAR(platform->node().position().x, 2, 0.03f);
  EXPECT_NEAR(box->node().position().x, 2, 0.15f);  // it slips a little while starting
  EXPECT_NEAR(box->node().position().y, 1.35f, 0.03f);
  EXPECT_NEAR(box->velocity.x, 1, 0.1f);
}

TEST_F(PhysicsBodyTest, KinematicBodyUnderATurningParentFollowsItAndPushes) {
  addGround();
  Node* pivot = scene_->createNode("Pivot");
  Turner* turner = pivot->addComponent<Turner>();
  RigidBody* arm = addBox("Arm", {3, 0.5f, 0}, {0.4f, 1, 0.4f}, 1, pivot);
  arm->isKinematic = true;
  // 30° ahead of the arm on its circle (a positive turn about +y carries +x toward −z).
  const Vec3 boxStart = Quat::angleAxis(30, Vec3::up()) * Vec3{3, 0.25f, 0};
  RigidBody* box = addBox("Box", boxStart, {0.5f, 0.5f, 0.5f}, 0.5f);
  start();
  seconds(2);  // the arm sweeps 90°
  turner->degreesPerSecond = 0;
  steps(1);
  // The body stands where its node stands.
  const Vec3 armAt = arm->node().position();
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(armAt + Vec3{0, 3, 0}, -Vec3::up(), 10, hit));
  EXPECT_EQ(hit.collider, arm->getComponent<Collider>());
  EXPECT_NEAR(hit.point.y, 1, 0.01f);
  EXPECT_NEAR(Quat::angle(arm->node().rotation(), Quat::angleAxis(90, Vec3::up())), 0, 0.5f);
  EXPECT_GT(Vec3::distance(box->node().position(), boxStart), 0.5f);
}

TEST_F(PhysicsBodyTest, KinematicPartNestedUnderABodyLeavesItAloneAndPushesOthers) {
  addGround();
  RigidBody* carrier = addBox("Carrier", {0, 0.5f, 0}, {2, 1, 2}, 100);
  // Sunk 0.3 m into its carrier's top, and reaching out over a loose box beside it.
  RigidBody* part = addBox("Part", {0.5f, 1.2f, 0}, {3, 0.6f, 0.6f}, 1, &carrier->node());
  part->isKinematic = true;
  RigidBody* loose = addBox("Loose", {1.75f, 1.2f, 0}, {0.4f, 0.4f, 0.4f}, 1);
  start();
  seconds(2);
  EXPECT_NEAR(Vec3::distance(carrier->node().position(), {0, 0.5f, 0}), 0, 0.01f);
  EXPECT_LT(carrier->velocity.length(), 0.05f);
  EXPECT_GT(Vec3::distance(loose->node().position(), {1.75f, 1.2f, 0}), 0.2f)
      << "the part pushes what is not its carrier";
}

TEST_F(PhysicsBodyTest, PlayScriptsReadAndWriteBodyAndWheelProperties) {
  addGround();
  Vehicle car = addVehicle({0, 0.6f, 0});
  start();
  seconds(1);
  auto field = [](Component& c, const char* name) {
    const FieldDesc* f = c.type()->findField(name);
    EXPECT_TRUE(f && f->get) << name;
    return f;
  };
  Wheel& rear = *car.wheels[2];
  EXPECT_EQ(field(rear, "isGrounded")->get(rear), Value{true});
  for (int i = 2; i < 4; ++i) {
    Wheel& w = *car.wheels[i];
    ASSERT_TRUE(field(w, "motorTorque")->set(w, Value{400.0}));
  }
  seconds(1);
  RigidBody& body = *car.body;
  Value v = field(body, "velocity")->get(body);
  ASSERT_TRUE(std::holds_alternative<Vec3>(v));
  EXPECT_GT(std::get<Vec3>(v).z, 1);
  EXPECT_GT(std::get<double>(field(rear, "rpm")->get(rear)), 0);
  EXPECT_EQ(field(body, "mass")->get(body), Value{1000.0});
  // Writing velocity and the kinematic flag through the registry acts at the next step.
  const float before = body.node().position().y;
  ASSERT_TRUE(field(body, "velocity")->set(body, Value{Vec3{0, 5, 0}}));
  steps(1);
  EXPECT_GT(body.node().position().y, before + 0.05f);
  ASSERT_TRUE(field(body, "isKinematic")->set(body, Value{true}));
  const Vec3 held = body.node().position();
  seconds(0.5f);
  EXPECT_EQ(field(body, "isKinematic")->get(body), Value{true});
  EXPECT_EQ(body.node().position(), held);
}
