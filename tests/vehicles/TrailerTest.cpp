// The semi-trailer: coupling rules, hitch, legs, rolling torque, ray-cast wheel visuals, real
// towing; and the covered body's covers.
#include <cmath>

#include "VehicleRig.h"
#include "core/Mathf.h"
#include "platform/ui.h"
#include "vehicles/ONOFFTruckCrane.h"
#include "vehicles/Trailer.h"
#include "vehicles/Trailer2.h"

// Couples, tows and releases a simulated semi-trailer, and swings the covers of a body, checking
// the state each action leaves behind. The trailer fixture places a truck and a trailer with their
// hitch points on the same spot, so a tap of the join key can couple them without any driving. The
// tests then compare the joint, legs, sound, wheel torque and visible wheels with expected values,
// after running enough frames or physics steps for the scripts to react. The covers fixture needs
// neither vehicle: a key press changes target rotations, and the frames turn the covers toward
// them.
class TrailerTest : public VehicleRig {
 protected:
  static constexpr Vec3 kUp{0, 0.5f, 1.8f}, kDown{0, 0, 1.8f};

  void SetUp() override {
    VehicleRig::SetUp();
    truck_ = buildTestCar(*scene_, "Truck", {0, 0.05f, 0});
    truckPoint_ = scene_->createNode("TruckPoint", truck_.node);
    truckPoint_->setLocalPosition({0, 0.9f, -1.2f});
    // The switchboard only as the flag the trailer reads.
    hub_ = scene_->createNode("Hub")->addComponent<ONOFFTruckCrane>();
    hub_->setEnabled(false);
    // The flag reads inverted: false stands for a running engine, so coupling is possible by
    // default and a test sets it to true to switch the engine off.
    hub_->startTruck_Bool = false;
    buildTrailer({0, 0.05f, -4.0f}, {1, 1, 1});
  }
  // 500 kg, a deck 1.0..1.4 m up, the kingpin 0.9 m up and 2.8 m ahead of the centre (right
  // over the truck's point), two wheels at the back.
  void buildTrailer(Vec3 at, Vec3 scale) {
    Node* n = scene_->createNode("Trailer");
    n->setPosition(at);
    n->setLocalScale(scale);
    body_ = n->addComponent<RigidBody>();
    body_->mass = 500;
    auto* box = n->addComponent<BoxCollider>();
    box->size = {1.8f, 0.4f, 5};
    box->center = {0, 1.2f, 0};
    // The joint's anchor has the same local position as the kingpin node below, so the place that
    // is held and the place whose distance is measured agree. Change both together. The three
    // locked axes keep the bodies from sliding apart there.
    hitch_ = n->addComponent<SixAxisJoint>();
    hitch_->anchor = {0, 0.9f, 2.8f};
    hitch_->xMotion = hitch_->yMotion = hitch_->zMotion = JointMotion::Locked;
    sound_ = n->addComponent<AudioSource>();
    t_ = n->addComponent<Trailer>();
    // wCol and wTransform are filled in the same order, left then right, so one index names a
    // wheel and its picture; the tests index both lists this way.
    for (float x : {-0.8f, 0.8f}) {
      Node* w = scene_->createNode(x < 0 ? "WheelL" : "WheelR", n);
      w->setLocalPosition({x, 0.45f, -1.5f});
      wheels_.push_back(w->addComponent<Wheel>());
      wheels_.back()->radius = 0.35f;
      visible_.push_back(scene_->createNode(x < 0 ? "VisL" : "VisR", n));
      t_->wCol.push_back(wheels_.back());
      t_->wTransform.push_back(visible_.back());
    }
    Node* com = scene_->createNode("Com", n);
    com->setLocalPosition({0, 1, -0.5f});
    point_ = scene_->createNode("Kingpin", n);
    point_->setLocalPosition({0, 0.9f, 2.8f});
    legs_ = scene_->createNode("Legs", n);
    legs_->setLocalPosition(kDown);
    hint_ = scene_->createNode("Hint")->addComponent<Image>();
    hint_->setEnabled(false);
    t_->keyControllerScript = keys_;
    t_->oNOFFTruckCraneScript = hub_;
    t_->centerOfMass = com;
    t_->iconPoint = hint_;
    t_->pointTruck = truckPoint_;
    t_->pointTrailer = point_;
    t_->truck = truck_.body;
    t_->trailerJoint = hitch_;
    t_->standTrailer = legs_;
    t_->standTrailer_UP = kUp;
    t_->standTrailer_DOWN = kDown;
    t_->soundTrailer = sound_;
    t_->soundTrailer_Clip = testClip("couple");
  }
  // Gives a fresh scene in the middle of a test body. The two vectors must be emptied because
  // buildTrailer appends: otherwise indices 0 and 1 would still name wheels of the scene torn
  // down.
  void rebuild() {
    TearDown();
    pending_.reset();
    wheels_.clear();
    visible_.clear();
    SetUp();
  }
  // key_joinTrailer_Bool is true while the trailer is free, so it must be false here. This is not
  // the exact opposite of uncoupled(), which leaves the legs out; their lowered position is
  // checked separately.
  bool coupled() const {
    return !t_->key_joinTrailer_Bool && hitch_->connectedBody.get() == truck_.body &&
           legs_->localPosition() == kUp && t_->motorTrailer == 0.01f;
  }
  bool uncoupled() const {
    return t_->key_joinTrailer_Bool && !hitch_->connectedBody && t_->motorTrailer == 0;
  }
  // Drives the rear pair only, indices 2 and 3. The torque stays on the wheels until it is set
  // again, so stopping takes a call with 0.
  void truckTorque(float t) { truck_.wheels[2]->motorTorque = truck_.wheels[3]->motorTorque = t; }

  TestCar truck_;
  Node* truckPoint_ = nullptr;
  ONOFFTruckCrane* hub_ = nullptr;
  RigidBody* body_ = nullptr;
  SixAxisJoint* hitch_ = nullptr;
  AudioSource* sound_ = nullptr;
  Trailer* t_ = nullptr;
  std::vector<Wheel*> wheels_;
  std::vector<Node*> visible_;
  Node* point_ = nullptr;
  Node* legs_ = nullptr;
  Image* hint_ = nullptr;
};

TEST_F(TrailerTest, CouplingNeedsThePointsStrictlyCloserThanATenthAndTheEngine) {
  struct Row {
    const char* what;
    float gap;
    bool engine;
    bool hint, couples;
  };
  const Row rows[] = {
      {"just inside", 0.099f, true, true, true},
      {"exactly 0.1", 0.1f, true, false, false},
      {"engine off", 0.05f, false, true, false},
      {"far", 2, true, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    rebuild();
    // Both points stand free in the world, `gap` apart.
    truckPoint_->setParent(nullptr);
    // Detached points no longer move with the bodies while physics runs, so the gap stays as set.
    // With the kingpin at z 0 the subtraction adds no rounding: the distance is r.gap itself,
    // which the exact comparison and the 0.1 row rely on.
    point_->setParent(nullptr);
    point_->setPosition({0, 2, 0});
    truckPoint_->setPosition({0, 2, r.gap});
    hub_->startTruck_Bool = !r.engine;
    start();
    frames(1);
    ASSERT_EQ(t_->dist, r.gap);
    // The hint follows the distance alone: at 0.05 with the engine off it shows, yet the key
    // couples nothing.
    EXPECT_EQ(hint_->enabled(), r.hint);
    EXPECT_EQ(t_->onKey, r.hint);
    tap(keys_->joinTrailer);
    EXPECT_EQ(coupled(), r.couples);
    EXPECT_EQ(uncoupled(), !r.couples);
    EXPECT_EQ(sound_->oneShots().size(), r.couples ? 1u : 0u);
    if (r.couples) {
      // The points are still within reach, but a coupled trailer no longer offers the hint.
      EXPECT_FALSE(hint_->enabled());
    }
  }
}

TEST_F(TrailerTest, UncouplingAtAnyDistanceNeedsTheEngine) {
  truckPoint_->setParent(nullptr);
  start();
  frames(1);
  truckPoint_->setPosition(point_->position());
  // Lets the trailer measure the new distance before the key is pressed.
  frames(1);
  tap(keys_->joinTrailer);
  ASSERT_TRUE(coupled());
  truckPoint_->setPosition(point_->position() + Vec3{0, 0, 5});
  frames(1);
  EXPECT_FALSE(hint_->enabled());
  hub_->startTruck_Bool = true;  // engine off: the key does nothing
  tap(keys_->joinTrailer);
  EXPECT_TRUE(coupled());
  hub_->startTruck_Bool = false;
  tap(keys_->joinTrailer);
  EXPECT_TRUE(uncoupled());
  EXPECT_EQ(legs_->localPosition(), kDown);
  // One sound for coupling and one for uncoupling; the press with the engine off added none.
  ASSERT_EQ(sound_->oneShots().size(), 2u);
  EXPECT_EQ(sound_->oneShots().back().clip, "couple");
}

TEST_F(TrailerTest, RollingTorqueOnlyOnGroundedWheelsWhileCoupled) {
  start();
  seconds(1);
  // Settling on the ground must not have parted the points, or the key below would couple nothing.
  ASSERT_LT(t_->dist, 0.1f);
  for (Wheel* w : wheels_) EXPECT_EQ(w->motorTorque, 0);
  tap(keys_->joinTrailer);
  ASSERT_TRUE(coupled());
  steps(1);
  for (Wheel* w : wheels_) EXPECT_EQ(w->motorTorque, 0.01f);
  wheels_[0]->center = {0, 2, 0};  // out of reach of the ground
  steps(2);
  ASSERT_FALSE(wheels_[0]->isGrounded());
  EXPECT_EQ(wheels_[0]->motorTorque, 0);
  EXPECT_EQ(wheels_[1]->motorTorque, 0.01f);
  EXPECT_EQ(wheels_[0]->brakeTorque, 0);
  EXPECT_EQ(wheels_[0]->steerAngle, 0);
}

TEST_F(TrailerTest, VisibleWheelsSeatedByRaysAndSpun) {
  // Scaled by 2 in height: ray length, seat and hang all scale with it, so does the centre of
  // mass.
  rebuild();
  // With the height doubled, the ray is (0.3 + 0.35) × 2 = 1.3 m long, the wheel sits 0.35 × 2 =
  // 0.7 m above the hit, and without ground it hangs 0.3 × 2 = 0.6 m below its centre.
  scene_->find("Trailer")->setLocalScale({1, 2, 1});
  start();
  seconds(1);
  EXPECT_EQ(body_->centerOfMass, (Vec3{0, 2, -0.5f}));
  for (size_t i = 0; i < wheels_.size(); ++i) {
    const Wheel& w = *wheels_[i];
    RaycastHit hit;
    const Vec3 c = w.node().transformPoint(w.center);
    ASSERT_TRUE(Physics::raycast(c, Vec3{} - w.node().up(), (0.3f + 0.35f) * 2, hit));
    EXPECT_LT(Vec3::distance(visible_[i]->position(), hit.point + w.node().up() * 0.7f), 1e-3f);
  }
  wheels_[0]->center = {0, 2, 0};
  frames(1);
  const Node& m = wheels_[0]->node();
  const Vec3 hung = m.transformPoint({0, 2, 0}) - m.up() * 0.6f;
  EXPECT_LT(Vec3::distance(visible_[0]->position(), hung), 1e-4f);

  // Towed (hitched where it stands): each frame the spin grows by rpm × 4 × dt, after the
  // rotation is set.
  t_->JointTrailerTruckON();
  truckTorque(300);
  seconds(1);
  for (int f = 0; f < 10; ++f) {
    // Taken before the frame because the picture is turned by this older value. At 100 rpm the
    // frame then adds 100 × 4 × 0.03 = 12 to it.
    const float before = t_->rotValue[1];
    frames(1, 0.03f);
    const float rpm = wheels_[1]->rpm();
    EXPECT_NEAR(t_->rotValue[1], before + rpm * 4 * 0.03f, 1e-3f);
    const Quat q = wheels_[1]->node().rotation();
    EXPECT_LT(Quat::angle(visible_[1]->rotation(), q * Quat::euler(before, 0, q.z)), 0.1f);
  }
  // With a wheel at rest the loop above would pass without any growth, so this makes sure the
  // trailer really rolled.
  EXPECT_GT(wheels_[1]->rpm(), 5);
}

TEST_F(TrailerTest, TheCoupledTrailerFollowsTheTruckAnUncoupledOneStays) {
  start();
  seconds(1);
  const Vec3 parked = body_->node().position();
  tap(keys_->joinTrailer);
  ASSERT_TRUE(coupled());
  truckTorque(300);
  seconds(3);
  const float moved = body_->node().position().z - parked.z;
  EXPECT_GT(moved, 3);
  EXPECT_NEAR(body_->node().position().x, 0, 0.05f);
  EXPECT_LT(Vec3::distance(point_->position(), truckPoint_->position()), 0.1f);
  // Stopped and uncoupled, the trailer stays while the truck drives off.
  truckTorque(0);
  // The stop has to come before uncoupling: a trailer released while rolling would coast on and
  // miss the 0.05 m limit at the end.
  for (int i : {2, 3}) truck_.wheels[i]->brakeTorque = 2000;
  seconds(3);
  tap(keys_->joinTrailer);
  ASSERT_TRUE(uncoupled());
  const Vec3 left = body_->node().position();
  for (int i : {2, 3}) truck_.wheels[i]->brakeTorque = 0;
  truckTorque(300);
  seconds(2);
  EXPECT_GT(Vec3::distance(point_->position(), truckPoint_->position()), 2);
  EXPECT_LT(Vec3::distance(body_->node().position(), left), 0.05f);
}

class CoversTest : public VehicleRig {
 protected:
  void SetUp() override {
    VehicleRig::SetUp();
    Node* body = scene_->createNode("Body");
    for (Node*& c : covers_) c = scene_->createNode("Cover", body);
    covers_[2]->setLocalEuler({0, 180, 0});  // a cover need not start unturned
    t_ = body->addComponent<Trailer2>();
    t_->keyControllerScript = keys_;
    t_->cover0 = covers_[0];
    t_->cover1 = covers_[1];
    t_->cover2 = covers_[2];
    // Three different angles, so that a mix-up between covers shows in the checks.
    t_->angelFB_coverLeft = 80;
    t_->angelFB_coverRight = 60;
    t_->angelFB_coverBack = 40;
  }
  // Maps an index of covers_ to its target: 0 left, 1 right, 2 back.
  Quat target(int i) const {
    return i == 0   ? t_->tRotation_coverLeft
           : i == 1 ? t_->tRotation_coverRight
                    : t_->tRotation_coverBack;
  }
  Node* covers_[3] = {};
  Trailer2* t_ = nullptr;
};

TEST_F(CoversTest, TargetsAccumulateAndTheCoversSwingTowardThem) {
  start();
  frames(1);
  const Quat start[3] = {Quat::identity(), Quat::identity(), Quat::euler(0, 180, 0)};
  // Each turn is multiplied on the right, so it is made about the cover's own axes. For the back
  // cover, already turned by 180 degrees, the other order would give a different rotation.
  const Quat open[3] = {start[0] * Quat::angleAxis(-80, {0, 0, 1}),
                        start[1] * Quat::angleAxis(60, {0, 0, 1}),
                        start[2] * Quat::angleAxis(-40, {-1, 0, 0})};
  for (int i = 0; i < 3; ++i) EXPECT_LT(Quat::angle(target(i), start[i]), 1e-3f);
  // One frame of 0.1 s moves each cover 0.3 of the way (smooth 0.3 × 10 × dt).
  hold(keys_->openTrailer);
  frames(1, 0.1f);
  hold(keys_->openTrailer, false);
  EXPECT_FALSE(t_->a);
  const Quat swung = covers_[0]->localRotation();
  for (int i = 0; i < 3; ++i) {
    EXPECT_LT(Quat::angle(target(i), open[i]), 0.05f) << i;
    // The left cover has turned about 23 of its 80 degrees, slightly less than 0.3 × 80 = 24,
    // because nlerp does not turn at an even rate.
    EXPECT_LT(Quat::angle(covers_[i]->localRotation(), Quat::nlerp(start[i], open[i], 0.3f)), 0.05f)
        << i;
  }
  // A second press before they arrive sets the targets back; they swing back from there.
  frames(1, 0.01f);
  const Quat midway = covers_[0]->localRotation();
  // The key is up, yet the cover has moved on: a press only sets the targets, and each frame does
  // some of the turning.
  EXPECT_GT(Quat::angle(midway, start[0]), Quat::angle(swung, start[0]));
  tap(keys_->openTrailer, 0.01f);
  EXPECT_TRUE(t_->a);
  for (int i = 0; i < 3; ++i) EXPECT_LT(Quat::angle(target(i), start[i]), 0.05f) << i;
  EXPECT_LT(Quat::angle(covers_[0]->localRotation(), start[0]), Quat::angle(midway, start[0]));
  // A long frame arrives at once (factor capped at 1); targets stack on the next open.
  frames(1, 0.5f);
  // Here the factor would be 0.3 × 10 × 0.5 = 1.5; uncapped, the cover would swing past its
  // target.
  EXPECT_LT(Quat::angle(covers_[1]->localRotation(), start[1]), 1e-3f);
  // The target is moved by hand while the covers count as closed, so the next press opens the
  // right one from 60 to 120 degrees. That shows a press adds to the current target, not to the
  // rotation at the start.
  t_->tRotation_coverRight = open[1];
  tap(keys_->openTrailer, 0.5f);
  EXPECT_LT(Quat::angle(target(1), open[1] * Quat::angleAxis(60, {0, 0, 1})), 1e-3f);
  EXPECT_LT(Quat::angle(covers_[1]->localRotation(), target(1)), 1e-3f);
}
