// The geared car: creation, the order of Move's steps, gears and revs, the speed cap, brake
// against reverse, drive splits, steering and its helper, and driving with real physics.
#include <cmath>
#include <limits>

#include "NewCarRig.h"
#include "core/Log.h"
#include "vehicles/NewCarDashboard.h"

// Checks the geared car mostly through single calls of Move. A test adds a car, sets its fields,
// lets it start and settle, then writes the speed, gear or torque it needs straight into the body
// and the controller, calls Move, and reads back the wheels, gear, revs and velocity. State
// written just before Move reaches it unaltered, because no physics step runs in between. The
// tests of driving and of the dashboard instead feed pedal input and let real steps run. The last
// one checks the names by which fields and methods are looked up as text.
class NewCarControllerTest : public NewCarRig {
 protected:
  // Started and settled on its wheels.
  void ready() {
    // Whatever a test sets between addCar() and this call is in place when the car starts. The
    // steps after the start bring the wheels into contact with the ground, which the steer helper
    // and traction control tests rely on.
    start();
    steps(25);
  }
  // Takes metres per second along the world axes, so rows given in mph go through mpsForMph first.
  void setSpeed(Vec3 mps) { car_.body->velocity = mps; }
};

TEST_F(NewCarControllerTest, CreationSetsCentreHandbrakeTorqueAndBody) {
  addCar();
  start();
  EXPECT_EQ(car_.body->centerOfMass, (Vec3{0, 0.2f, 0.1f}));
  EXPECT_EQ(car->m_MaxHandbrakeTorque, std::numeric_limits<float>::max());
  EXPECT_EQ(car->m_Rigidbody.get(), car_.body);
  // The car starts on torque already reduced by traction control, not on the full 2000, so there
  // is room for it to climb when nothing slips.
  EXPECT_FLOAT_EQ(car->m_CurrentTorque, 1000);
  EXPECT_EQ(NewCarController::Instance, car);
}

TEST_F(NewCarControllerTest, NewestCarIsTheInstance) {
  addCar();
  TestCar other = buildTestCar(*scene_, "Other", {5, 0.05f, 0});
  auto* second = other.node->addComponent<NewCarController>();
  // Checked before start() as well as after it: adding the component is enough to take over
  // Instance, and starting both cars must not hand it back to the first.
  EXPECT_EQ(NewCarController::Instance, second);
  start();
  EXPECT_EQ(NewCarController::Instance, second);
}

TEST_F(NewCarControllerTest, GearChangesAtTheBandEdges) {
  struct Row {
    float mph;
    int gearBefore, gearAfter;
  };
  // The edges lie 40 mph apart, a fifth of a top speed of 200, and a change up needs the edge to
  // be passed: 40 stays in gear 0, 41 moves to gear 1. In the top gear, 4, there is nothing above
  // to change to.
  const Row rows[] = {{40, 0, 0}, {41, 0, 1}, {39, 1, 0}, {80, 1, 1}, {81, 1, 2}, {199, 4, 4}};
  addCar();
  ready();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mph);
    car->m_GearNum = r.gearBefore;
    setSpeed({0, 0, mpsForMph(r.mph)});
    // Exact on purpose: if the conversion there and back left 40 a hair above the edge, the row
    // would change gear and no longer test the edge.
    ASSERT_EQ(car->CurrentSpeed(), r.mph);
    car->Move(0, 0, 0, 0);
    EXPECT_EQ(car->m_GearNum, r.gearAfter);
  }
}

TEST_F(NewCarControllerTest, RevsInGearZeroFollowTheGearFactor) {
  addCar();
  ready();
  for (float mph : {0.0f, 10.0f, 30.0f}) {
    SCOPED_TRACE(mph);
    setSpeed({0, 0, mpsForMph(mph)});
    car->Move(0, 0, 0, 0);
    EXPECT_EQ(car->m_GearNum, 0);
    // In gear 0 the range formula worked through below gives low = 0 and high = the boundary
    // itself, so revs equal the factor when the boundary is 1.
    EXPECT_FLOAT_EQ(car->Revs(), car->m_GearFactor);
  }
  // Lower gears reach their top revs before the top gear does: gear 2 at its band's top, with
  // the boundary at 0.5: low = 0.5 * (1 - 0.6²) = 0.32, high = 0.5 + 0.5 * 0.4 = 0.7.
  car->m_RevRangeBoundary = 0.5f;
  car->m_GearNum = 2;
  // 1 is also the factor that the top of the band calls for, so Move has no reason to shift it and
  // the revs land on the high end, 0.7.
  car->m_GearFactor = 1;
  setSpeed({0, 0, mpsForMph(120)});
  car->Move(0, 0, 0, 0);
  EXPECT_NEAR(car->Revs(), 0.7f, 1e-5f);
}

TEST_F(NewCarControllerTest, KphCapsTheBodyWhileGearsCountInMph) {
  addCar();
  ready();
  car->m_SpeedType = SpeedType::KPH;
  car->m_Topspeed = 100;
  setSpeed({0, 0, 40});  // 144 km/h, 89 mph: only the km/h cap bites
  car->Move(0, 0, 0, 0);
  EXPECT_NEAR(car_.body->velocity.length(), 100 / 3.6f, 1e-4f);
  EXPECT_NEAR(car_.body->velocity.z, 100 / 3.6f, 1e-4f);
  // 100 km/h is 62 mph against a top of "100": f = 0.62, one gear up per Move.
  EXPECT_EQ(car->m_GearNum, 1);
  car->Move(0, 0, 0, 0);
  EXPECT_EQ(car->m_GearNum, 2);
  car->Move(0, 0, 0, 0);
  EXPECT_EQ(car->m_GearNum, 3);
  car->Move(0, 0, 0, 0);
  // Gear 3 spans f from 0.6 to 0.8, so 0.62 belongs there and a further Move changes nothing.
  EXPECT_EQ(car->m_GearNum, 3);
}

TEST_F(NewCarControllerTest, BrakeAboveFiveMphForwardElseReverse) {
  struct Row {
    const char* what;
    Vec3 velocity;
    float accel, brake, motor;
  };
  const float fwd = mpsForMph(10);
  // Braking needs both more than 5 mph and a velocity pointing roughly forward; the 60 degree row
  // is fast enough but fails on direction. Otherwise the same input becomes reverse torque of -500
  // on each wheel. While braking, the accelerator still gives each wheel 1000 / 4 = 250.
  const Row rows[] = {
      {"standing: reverses", {0, 0, 0}, 0, 0, -500},
      {"4 mph forward: reverses", {0, 0, mpsForMph(4)}, 0, 0, -500},
      {"10 mph forward: brakes", {0, 0, fwd}, 0, 3000, 0},
      {"10 mph forward, accelerator too: brakes, motor drives", {0, 0, fwd}, 1, 3000, 250},
      {"10 mph backward: reverses", {0, 0, -fwd}, 0, 0, -500},
      {"10 mph at 60 degrees: reverses", {fwd * 0.866f, 0, fwd * 0.5f}, 0, 0, -500},
  };
  addCar();
  ready();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // 77 is a marker no row expects: reading 0 afterwards proves that Move released the brakes
    // itself when it chose reverse.
    for (Wheel* w : car_.wheels) w->brakeTorque = 77;
    // Traction control changes this value in a Move, so each row sets it again. The expected 250
    // is a quarter of exactly 1000, which holds only if the drive is applied before that change.
    car->m_CurrentTorque = 1000;
    setSpeed(r.velocity);
    // The brake is the third argument and is passed as a negative number, so -1 is the pedal fully
    // down.
    car->Move(0, r.accel, -1, 0);
    for (Wheel* w : car_.wheels) {
      EXPECT_EQ(w->brakeTorque, r.brake);
      EXPECT_FLOAT_EQ(w->motorTorque, r.motor);
    }
  }
  // No brake input below 5 mph leaves the brakes as they were.
  for (Wheel* w : car_.wheels) w->brakeTorque = 77;
  setSpeed({});
  car->Move(0, 1, 0, 0);
  for (Wheel* w : car_.wheels) EXPECT_EQ(w->brakeTorque, 77);
}

TEST_F(NewCarControllerTest, DriveTypesSplitTheTorque) {
  struct Row {
    CarDriveType type;
    float torque[6];
  };
  // m_CurrentTorque 1000 (half of 2000 with traction control 0.5); wheels 4 and 5 only take part
  // in four-wheel drive, still at a quarter each.
  const Row rows[] = {{CarDriveType::FourWheelDrive, {250, 250, 250, 250, 250, 250}},
                      {CarDriveType::FrontWheelDrive, {500, 500, 0, 0, 0, 0}},
                      {CarDriveType::RearWheelDrive, {0, 0, 500, 500, 0, 0}}};
  addCar();
  Wheel* extra[2];
  Node* extraVis[2];
  for (int i = 0; i < 2; ++i) {
    Node* n = scene_->createNode("Middle" + std::to_string(i), car_.node);
    n->setLocalPosition({i ? 0.8f : -0.8f, 0.45f, 0});
    extra[i] = n->addComponent<Wheel>();
    extra[i]->radius = TestCar::kRadius;
    extraVis[i] = scene_->createNode("VisMiddle" + std::to_string(i), car_.node);
    car->m_WheelColliders.push_back(extra[i]);
    car->m_WheelMeshes.push_back(extraVis[i]);
  }
  // A count above the number of listed wheels keeps the controller off, so the two lists and the
  // count must all have grown before the car starts.
  car->colWheels = 6;
  ready();
  Wheel* all[6] = {car_.wheels[0], car_.wheels[1], car_.wheels[2],
                   car_.wheels[3], extra[0],       extra[1]};
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.type));
    // Clears the torque left by the row before, so that a 0 read below means this drive type gave
    // that wheel nothing.
    for (Wheel* w : all) w->motorTorque = 0;
    car->m_CarDriveType = r.type;
    car->m_CurrentTorque = 1000;
    car->Move(0, 1, 0, 0);
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(all[i]->motorTorque, r.torque[i]) << i;
  }
  // Every visible wheel, the extra ones too, sits at its wheel's world pose.
  for (int i = 0; i < 6; ++i) {
    Vec3 p;
    Quat q;
    all[i]->getWorldPose(p, q);
    EXPECT_LT((car->m_WheelMeshes[i]->position() - p).length(), 1e-5f) << i;
    // For unit quaternions the dot product is the cosine of half the angle between them, so this
    // allows a difference of about 0.16 degrees.
    EXPECT_GT(Quat::dot(car->m_WheelMeshes[i]->rotation(), q), 1 - 1e-6f) << i;
  }
}

TEST_F(NewCarControllerTest, SteerComesFromTheWheelOnlyOnTheChosenPair) {
  addCar();
  car->m_MaximumSteerAngle = 30;
  ready();
  wheel_->wheelAngle = 100;  // half of 200
  car->Move(-1, 0, 0, 0);    // the steering argument counts for nothing
  EXPECT_FLOAT_EQ(car->CurrentSteerAngle(), 15);
  EXPECT_FLOAT_EQ(car_.wheels[0]->steerAngle, 15);
  EXPECT_FLOAT_EQ(car_.wheels[1]->steerAngle, 15);
  EXPECT_EQ(car_.wheels[2]->steerAngle, 0);

  // Changing the steered pair does not straighten the pair given up: the front wheels stay at 15
  // while the rear ones go to -200 / 200 * 30 = -30.
  car->FrontSteerWheels = false;
  wheel_->wheelAngle = -200;
  car->Move(1, 0, 0, 0);
  EXPECT_FLOAT_EQ(car_.wheels[2]->steerAngle, -30);
  EXPECT_FLOAT_EQ(car_.wheels[3]->steerAngle, -30);
  EXPECT_FLOAT_EQ(car_.wheels[0]->steerAngle, 15);  // kept from before
}

TEST_F(NewCarControllerTest, SteerHelperTurnsTheVelocityOnlyWithAllWheelsDown) {
  addCar();
  car->m_SteerHelper = 0.5f;
  ready();
  struct Row {
    const char* what;
    bool frontInAir;
    float turnedBy, turn;  // heading since the last step; expected turn of the velocity (deg)
  };
  const Row rows[] = {{"turned 4 degrees right: half of it", false, 4, 2},
                      {"past the wrap: nothing", false, 20, 0},
                      {"a wheel in the air: nothing", true, 4, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    car_.wheels[0]->center = r.frontInAir ? Vec3{0, 2, 0} : Vec3{};
    // The steps let the wheel contacts catch up with the moved mount. They come before the heading
    // is read and the speed is set, since they could alter both.
    steps(2);
    ASSERT_EQ(car_.wheels[0]->isGrounded(), !r.frontInAir);
    const float heading = car_.node->euler().y;
    // Move measures the turn as the present heading less this stored one, so setting it back fakes
    // a turn without rotating the car. With the helper at 0.5, 4 degrees turn the velocity by 2.
    car->m_OldRotation = heading - r.turnedBy;
    setSpeed({0, 0, 10});
    car->Move(0, 0, 0, 0);
    const Vec3 v = car_.body->velocity;
    // The arguments are x then z, so the angle is measured from straight ahead (+z) and is
    // positive to the right.
    EXPECT_NEAR(std::atan2(v.x, v.z) * 180 / 3.14159265f, r.turn, 1e-3f);
    // With a wheel in the air the stored heading is left alone too, so it stays behind by the
    // faked turn; in the other rows it catches up, even when the turn was too large to help with.
    EXPECT_FLOAT_EQ(car->m_OldRotation, heading - (r.frontInAir ? r.turnedBy : 0));
  }
}

TEST_F(NewCarControllerTest, HandbrakeHoldsTheRearPairAtTheLargestTorque) {
  addCar();
  ready();
  car->Move(0, 0, 0, 0.5f);
  // Half of the largest float is still finite, so the torque can be compared exactly.
  EXPECT_EQ(car_.wheels[2]->brakeTorque, 0.5f * std::numeric_limits<float>::max());
  EXPECT_EQ(car_.wheels[3]->brakeTorque, 0.5f * std::numeric_limits<float>::max());
  EXPECT_EQ(car_.wheels[0]->brakeTorque, 0);
}

TEST_F(NewCarControllerTest, TractionControlCutsOnSlipAndRestores) {
  addCar();
  car->m_SlipLimit = 0.01f;  // any drive slips past this
  ready();
  const float start = car->m_CurrentTorque;
  // Stood still, nothing slips: each of four driven wheels gives back 10 × 0.5, up to the full.
  car->Move(0, 0, 0, 0);
  EXPECT_FLOAT_EQ(car->m_CurrentTorque, start + 20);
  EXPECT_FALSE(car->tractionCut());
  car->m_SlipLimit = -1;  // every contact reads as slipping
  car->Move(0, 0, 0, 0);
  // Each of the four wheels now takes away the same 10 × 0.5, which undoes the 20 just added.
  EXPECT_FLOAT_EQ(car->m_CurrentTorque, start);
  EXPECT_TRUE(car->tractionCut());
  car->m_SlipLimit = 10;
  // One below full, so the first wheel's 5 would already overshoot to 2004; the result must stop
  // at 2000.
  car->m_CurrentTorque = 1999;
  car->Move(0, 0, 0, 0);
  EXPECT_FLOAT_EQ(car->m_CurrentTorque, 2000);
}

TEST_F(NewCarControllerTest, BadWiringStaysOffWithOneLineAndNoNaN) {
  struct Row {
    const char* what;
    int wheel;  // the wheel whose radius goes to 0, or -1
    int colWheels;
    const char* line;
  };
  const Row rows[] = {
      {"wheel without radius", 2, 4, "m_WheelColliders[2] at Car/WheelRL has no radius"},
      {"more wheels than listed", -1, 5, "colWheels 5 must be at least 4"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Each row needs a car that has never started, so the fixture is rebuilt by hand. TearDown
    // goes first because the framework has already run SetUp, and its own final TearDown then
    // matches the last SetUp here.
    TearDown();
    SetUp();
    addCar();
    if (r.wheel >= 0) car_.wheels[r.wheel]->radius = 0;
    car->colWheels = r.colWheels;
    // Full throttle is held so that a controller which ran despite the bad wiring would act on the
    // body and could show up in the velocity check.
    game_->input().overrideAxis("Vertical", 1);
    start();
    steps(20);
    EXPECT_FALSE(car->ready());
    int lines = 0;
    // Adds 1 for each log line containing the text. After 20 steps the total must still be 1, so
    // the fault is reported once and not on every step.
    for (const std::string& l : Log::lines()) lines += l.find(r.line) != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(std::isfinite(car_.body->velocity.length()));
  }
}

TEST_F(NewCarControllerTest, DrivesStopsAndStaysUnderTheCap) {
  addCar();
  car->m_SpeedType = SpeedType::KPH;
  car->m_Topspeed = 40;
  ready();
  drive(1);
  float top = 0;
  for (int i = 0; i < 500; ++i) {
    steps(1);
    top = std::max(top, car_.body->velocity.length() * 3.6f);
  }
  EXPECT_GT(top, 0.9f * 40);
  // The speed is read after the world's step, which can add to what Move has capped. The 3.6 turns
  // that gain from m/s into km/h.
  EXPECT_LT(top, 40 + 9.81f * kStep * 3.6f);  // at most one step's pull past the cap
  EXPECT_GT(car_.body->node().position().z, 20);
  drive(-1);  // "Vertical" down: the brake, and reverse once stopped
  // Starts far above any real speed so that the first reading replaces it. The minimum is kept
  // because the car passes through standstill on its way into reverse, and the final speed alone
  // would not show that it stopped.
  float slowest = 1e9f;
  for (int i = 0; i < 150; ++i) {
    steps(1);
    slowest = std::min(slowest, car_.body->velocity.length());
  }
  EXPECT_LT(slowest, 0.5f);
  EXPECT_LT(car_.body->velocity.z, -0.5f);  // then reversing
}

TEST_F(NewCarControllerTest, DashboardShowsGearSpeedRevsAndSkid) {
  addCar();
  car->m_SlipLimit = 0.02f;  // a start at full throttle slips past this
  car->m_SpeedType = SpeedType::KPH;
  car->m_Topspeed = 60;  // 2nd gear from 12 mph
  auto* gear = scene_->createNode("Gear", canvas_)->addComponent<Text>();
  auto* speed = scene_->createNode("Speed", canvas_)->addComponent<Text>();
  auto* skid = scene_->createNode("Skid", car_.node)->addComponent<AudioSource>();
  skid->clip = testClip("skid");
  skid->loop = true;
  auto* dash = car_.node->addComponent<NewCarDashboard>();
  dash->car = car;
  dash->gearText = gear;
  dash->speedText = speed;
  dash->engine = car_.engine;
  dash->skid = skid;
  dash->minPitch = 1;
  dash->maxPitch = 2;
  dash->brakeLamp = std::make_shared<Material>();
  ready();
  EXPECT_EQ(gear->text, "1");
  EXPECT_EQ(speed->text, "0 km/h");
  EXPECT_TRUE(car_.engine->isPlaying());
  drive(1);
  bool skidded = false;
  for (int i = 0; i < 25; ++i) {
    steps(1);
    // Remembers a skid heard at any step, since the sound may have stopped again by the end of the
    // loop.
    skidded = skidded || skid->isPlaying();
  }
  EXPECT_TRUE(skidded);
  car->m_SlipLimit = 100;  // no more cuts: the skid stops after its hold
  seconds(0.4f);
  EXPECT_FALSE(skid->isPlaying());
  for (int i = 0; i < 300 && car->m_GearNum == 0; ++i) {
    steps(1);
    // With pitch limits of 1 and 2 the pitch is 1 plus the revs: revs of 0.5 give 1.5. The loop
    // ends at the first gear change, or after 300 steps if none comes.
    EXPECT_FLOAT_EQ(car_.engine->pitch, 1 + car->Revs());
  }
  // The read-out counts from 1 while m_GearNum counts from 0, so gear 1 shows as "2".
  EXPECT_EQ(gear->text, "2");
  const float kph = car_.body->velocity.length() * 3.6f;
  EXPECT_EQ(speed->text, std::to_string(static_cast<int>(std::lround(kph))) + " km/h");
  EXPECT_EQ(dash->brakeLamp->emissionColor, dash->brakeLampOff);
  drive(-1);  // brake, then back: the read-out says R
  steps(1);
  EXPECT_EQ(dash->brakeLamp->emissionColor, dash->brakeLampOn);
  // Long enough for the car to brake to a stop and begin reversing, which is when "R" replaces the
  // number.
  seconds(5);
  EXPECT_EQ(gear->text, "R");
}

TEST_F(NewCarControllerTest, ScenesAndPlaysReachEveryFieldAndMoveByName) {
  // Fields are looked up here by text, so renaming one in the class still compiles; this list is
  // what catches a name that no longer resolves.
  const struct {
    const TypeDesc* type;
    std::vector<const char*> names;
  } types[] = {
      {TypeRegistry::get().of<NewCarController>(),
       {"colWheels",
        "FrontSteerWheels",
        "m_CarDriveType",
        "m_WheelColliders",
        "m_WheelMeshes",
        "m_CentreOfMassOffset",
        "m_MaximumSteerAngle",
        "m_SteerHelper",
        "m_TractionControl",
        "m_FullTorqueOverAllWheels",
        "m_ReverseTorque",
        "m_MaxHandbrakeTorque",
        "m_Downforce",
        "m_SpeedType",
        "m_Topspeed",
        "m_RevRangeBoundary",
        "m_SlipLimit",
        "m_BrakeTorque",
        "m_SteerAngle",
        "m_GearNum",
        "m_GearFactor",
        "m_OldRotation",
        "m_CurrentTorque",
        "m_Rigidbody",
        "Instance",
        "CurrentSteerAngle",
        "CurrentSpeed",
        "MaxSpeed",
        "Revs",
        "AccelInput",
        "BrakeInput"}},
      {TypeRegistry::get().of<NewCarUserControl>(), {"m_Car"}},
      {TypeRegistry::get().of<AccelBtn>(), {"accel"}},
      {TypeRegistry::get().of<Brake_btn>(), {"brake"}},
      {TypeRegistry::get().of<SteeringWheel>(),
       {"UI_Element", "rectT", "centerPoint", "maximumSteeringAngle", "wheelReleasedSpeed",
        "wheelAngle", "wheelPrevAngle", "wheelBeingHeld", "GetClampedValue", "GetAngle"}},
  };
  for (const auto& t : types) {
    ASSERT_NE(t.type, nullptr);
    for (const char* n : t.names)
      EXPECT_NE(t.type->findField(n), nullptr) << t.type->name << "." << n;
  }
  EXPECT_NE(TypeRegistry::get().of<SteeringWheel>()->findMethod("InitEventsSystem"), nullptr);
  EXPECT_NE(TypeRegistry::get().of<SteeringWheel>()->findMethod("UpdateRect"), nullptr);

  addCar();
  ready();
  const MethodDesc* move = TypeRegistry::get().of<NewCarController>()->findMethod("Move");
  ASSERT_NE(move, nullptr);
  // The numbers are steering, accelerator, brake and handbrake, in Move's own order. The brake of
  // -0.25 reads back as 0.25.
  move->invoke(*car, std::string("0.5 1 -0.25 0.5"));
  EXPECT_EQ(car->AccelInput(), 1);
  EXPECT_EQ(car->BrakeInput(), 0.25f);
  EXPECT_EQ(car_.wheels[2]->brakeTorque, 0.5f * std::numeric_limits<float>::max());
  // The second number would set the accelerator to 0 if a short list were accepted, so its staying
  // at 1 shows that the whole call was dropped.
  move->invoke(*car, std::string("1 0"));
  EXPECT_EQ(car->AccelInput(), 1);  // refused: nothing moved
  EXPECT_NE(Log::lines().back().find("Move takes four numbers"), std::string::npos);
}
