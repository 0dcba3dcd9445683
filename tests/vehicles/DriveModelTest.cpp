// The wheeled drive models: drive step torques, visible wheels, spin, speedometer, engine pitch,
// ride height and its sounds, the family's differences, and real driving.
#include <cmath>

#include "VehicleRig.h"
#include "core/Mathf.h"
#include "vehicles/UISpeedTractor.h"

class DriveModelTest : public VehicleRig {
 protected:
  void SetUp() override {
    VehicleRig::SetUp();
    car_ = buildTestCar(*scene_, "Truck", {0, 0.05f, 0});
    truck_ = addTruckModel(car_, keys_);
  }
  Wheel& front() { return *car_.wheels[0]; }
  Wheel& rear() { return *car_.wheels[2]; }

  TestCar car_;
  CarControllerTruck* truck_ = nullptr;
};

TEST_F(DriveModelTest, DriveStepTorques) {
  // Each row: input for one frame of `dt` (one or two physics steps), then the rear wheels'
  // torques and the front steer angle it leaves. Rows run in order on one truck.
  struct Row {
    const char* what;
    float accel, steer;
    bool handBrake;
    float dt;
    float brake, motor, steerAngle;
  };
  const Row rows[] = {
      {"drive", 0.5f, -0.5f, false, kStep, 0, 12.5f, -15},
      {"coast: motor kept", 0, 1, false, kStep, 980, 12.5f, 30},
      {"reverse", -1, 0, false, kStep, 0, -25, 0},
      {"handbrake at zero input", 0, 0, true, kStep, 50, -25, 0},
      {"handbrake released: both steps", 0, 0, false, 2 * kStep, 0, 0, 0},
      {"coast again", 0, 0, false, kStep, 980, 0, 0},
      {"handbrake while driving", 1, 0, true, kStep, 50, 25, 0},
      {"released while driving", 0.2f, 0, false, kStep, 0, 5, 0},
  };
  start();
  steps(2);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    drive(r.accel, r.steer);
    hold(keys_->handBrake, r.handBrake);
    frames(1, r.dt);
    for (Wheel* w : {car_.wheels[2], car_.wheels[3]}) {
      EXPECT_EQ(w->brakeTorque, r.brake);
      EXPECT_FLOAT_EQ(w->motorTorque, r.motor);
    }
    for (Wheel* w : {car_.wheels[0], car_.wheels[1]}) {
      EXPECT_FLOAT_EQ(w->steerAngle, r.steerAngle);
      EXPECT_EQ(w->motorTorque, 0);
      EXPECT_EQ(w->brakeTorque, 0);
    }
    EXPECT_EQ(truck_->starSCar, r.accel);
  }
}

TEST_F(DriveModelTest, VisibleWheelsSitOnTheContactOrHangBelowTheirRest) {
  start();
  seconds(1);
  for (int i = 0; i < 4; ++i) {
    WheelHit hit;
    ASSERT_TRUE(car_.wheels[i]->getGroundHit(hit));
    const Node& v = *car_.visible[i];
    EXPECT_NEAR(Vec3::dot(v.position() - hit.point, car_.node->up()), TestCar::kRadius, 2e-3f);
  }
  // A wheel whose mount rises out of reach of the ground hangs its visible wheel 0.1 below rest.
  front().center = {0, 1, 0};
  steps(3);
  ASSERT_FALSE(front().isGrounded());
  EXPECT_FLOAT_EQ(car_.visible[0]->localPosition().y, TestCar::kRestY - 0.1f);
  EXPECT_NEAR(car_.visible[0]->localPosition().x, -0.8f, 1e-6f);
  EXPECT_NEAR(car_.visible[0]->localPosition().z, 1.4f, 1e-6f);
}

TEST_F(DriveModelTest, SpinAccumulatesRpmAndWrapsIntoOneTurn) {
  truck_->maxAccel = 400;
  start();
  steps(5);
  // Forward, then backward: the spin follows rpm × 6 per second and stays in [0, 360).
  for (float accel : {1.0f, -1.0f}) {
    drive(accel, 0.5f);
    double total = truck_->wheels[2].rotation;
    for (int i = 0; i < 250; ++i) {
      const float rpm = rear().rpm();  // what the step before the world's sees
      steps(1);
      total += double(kStep) * double(rpm) * 6;
      const float r = truck_->wheels[2].rotation;
      ASSERT_GE(r, 0);
      ASSERT_LT(r, 360);
      // Compared round the circle: 359.99999 and 0 are the same angle.
      ASSERT_NEAR(mathf::deltaAngle(r, float(total - 360 * std::floor(total / 360))), 0, 1e-2) << i;
    }
    EXPECT_GT(rear().rpm() * accel, 30);
    // The visible wheel turns by the spin, its steer angle, and 90 about z.
    for (int i : {0, 2}) {
      const WheelData& w = truck_->wheels[i];
      const Quat want = Quat::euler(w.rotation, w.col->steerAngle, 90);
      EXPECT_LT(Quat::angle(car_.visible[i]->localRotation(), want), 0.01f) << i;
    }
  }
  EXPECT_FLOAT_EQ(truck_->wheels[0].col->steerAngle, 15);
}

TEST_F(DriveModelTest, SpeedometerAngles) {
  Node* needle = scene_->createNode("Needle");
  needle->addComponent<UISpeedTractor>();
  start();
  frames(1);
  ASSERT_EQ(UISpeedTractor::thisSpeed.get(), needle);
  struct Case {
    float speed, min, max, angle;
  };
  const Case cases[] = {{0, 0, 29, 117.7f},  {29, 0, 29, -83.3f}, {14.5f, 0, 29, 17.2f},
                        {60, 0, 29, -83.3f}, {-3, 0, 29, 117.7f}, {5, 2, 2, 117.7f}};
  for (const Case& c : cases) {
    UISpeedTractor::ShowSpeed(c.speed, c.min, c.max);
    const Vec3 e = needle->euler();
    EXPECT_NEAR(mathf::deltaAngle(e.z, c.angle), 0, 1e-3f) << c.speed;
    EXPECT_NEAR(mathf::deltaAngle(e.x, 0), 0, 1e-4f);
  }
  // The truck feeds it its speed.
  drive(1);
  truck_->maxAccel = 400;
  seconds(2);
  const float speed = car_.body->velocity.length();
  ASSERT_GT(speed, 2);
  EXPECT_NEAR(mathf::deltaAngle(needle->euler().z, 117.7f - 201 * speed / 29), 0, 0.05f);
}

TEST_F(DriveModelTest, EnginePitchEasesTowardItsTarget) {
  struct Case {
    float accel, dt, p0, p;
  };
  const Case cases[] = {
      {1, 0.02f, 1.0f, 1.0f + 0.5f * 0.016f},    // toward maxPitch 1.5 at 0.8 / s
      {0, 0.02f, 1.4f, 1.4f - 0.4f * 0.03f},     // toward minPitch 1 at 1.5 / s
      {-1, 0.1f, 1.89f, 1.89f - 0.39f * 0.08f},  // any drive input, either way
      {0, 1.0f, 1.89f, 1.0f},                    // factor capped at 1
  };
  start();
  steps(1);
  EXPECT_EQ(car_.engine->pitch, 1);  // startPitch
  for (const Case& c : cases) {
    drive(c.accel);
    car_.engine->pitch = c.p0;
    frames(1, c.dt);
    EXPECT_NEAR(car_.engine->pitch, c.p, 1e-5f) << c.accel << " " << c.dt;
  }
}

TEST_F(DriveModelTest, RideHeightStepsAndItsLimits) {
  start();
  steps(1);
  const float d = 0.1f * 0.04f;  // speedWheelCol × dt
  auto mount = [&](int i) { return car_.wheels[i]->center.y; };
  auto frame = [&](bool up, bool down) {
    hold(keys_->uPTruckLift, up);
    hold(keys_->downTruckLift, down);
    frames(1, 0.04f);
  };
  frame(true, false);  // raise: mounts down one step
  EXPECT_NEAR(mount(0), -d, 1e-6f);
  EXPECT_NEAR(mount(3), -d, 1e-6f);
  EXPECT_NEAR(truck_->maxminWheel, -d, 1e-6f);
  // Switching to lowering: the first frame still raises, the flag turns after the step.
  frame(false, true);
  EXPECT_NEAR(mount(0), -2 * d, 1e-6f);
  EXPECT_FALSE(truck_->liftTruck_Bool);
  frame(false, true);
  EXPECT_NEAR(mount(0), -d, 1e-6f);
  // Both held: the raise branch steps the old way (down: +d), then the lower branch raises
  // (-d); from then on the two steps of a frame cancel.
  frame(true, true);
  EXPECT_NEAR(mount(0), -d, 1e-6f);
  frame(true, true);
  EXPECT_NEAR(mount(0), -d, 1e-6f);
  EXPECT_FALSE(truck_->liftTruck_Bool);

  // Raise to the bound: the measured value is clamped to -0.15, the mounts pass it by a step.
  frame(false, false);
  for (int i = 0; i < 60 && truck_->min_Bool; ++i) frame(true, false);
  EXPECT_FALSE(truck_->min_Bool);
  EXPECT_TRUE(truck_->max_Bool);
  EXPECT_EQ(truck_->maxminWheel, -0.15f);
  EXPECT_LT(mount(0), -0.15f);
  EXPECT_GT(mount(0), -0.15f - d - 1e-6f);
  const float atBound = mount(0);
  frame(true, false);
  EXPECT_EQ(mount(0), atBound);  // raising refused
  EXPECT_EQ(mount(2), atBound);
  // The body stands higher by the mounts' travel.
  seconds(1);
  EXPECT_NEAR(car_.node->position().y - (-0.02f), -atBound, 0.03f);

  // Ride-height keys off: nothing moves.
  truck_->storUpTruck = false;
  frame(false, true);
  frame(false, true);
  EXPECT_EQ(mount(0), atBound);
}

TEST_F(DriveModelTest, SuspensionAndHornSounds) {
  start();
  steps(1);
  AudioSource& s = *car_.sus;
  struct Row {
    const char* what;
    Key* key;
    bool down;
    bool playing, loop;
    size_t oneShots;
  };
  const Row rows[] = {
      {"raise key down: the loop", &keys_->uPTruckLift, true, true, true, 0},
      {"raise key up: stop sound", &keys_->uPTruckLift, false, false, true, 1},
      {"lower key down: once", &keys_->downTruckLift, true, true, false, 1},
      {"lower key up: stop sound", &keys_->downTruckLift, false, false, false, 2},
  };
  truck_->storUpTruck = false;  // the sounds do not depend on it
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    hold(*r.key, r.down);
    steps(1);
    EXPECT_EQ(s.clip, truck_->suspension);
    EXPECT_EQ(s.isPlaying(), r.playing);
    EXPECT_EQ(s.loop, r.loop);
    ASSERT_EQ(s.oneShots().size(), r.oneShots);
    if (r.oneShots) {
      EXPECT_EQ(s.oneShots().back().clip, "suspensionStop");
    }
  }
  EXPECT_EQ(car_.wheels[0]->center.y, 0);
  // The horn only while keyHorn_Bool.
  tap(keys_->beepSound);
  EXPECT_EQ(s.oneShots().size(), 2u);
  truck_->keyHorn_Bool = true;
  tap(keys_->beepSound);
  ASSERT_EQ(s.oneShots().size(), 3u);
  EXPECT_EQ(s.oneShots().back().clip, "horn");
  EXPECT_EQ(s.oneShots().back().volume, 1);
}

TEST_F(DriveModelTest, TheTruckDrivesBrakesAndSteers) {
  truck_->maxAccel = 400;
  start();
  seconds(1);
  // Forward on the W key (the smoothed axis).
  hold(Key::W);
  seconds(3);
  const float speed = car_.body->velocity.z;
  EXPECT_GT(speed, 3);
  EXPECT_NEAR(car_.node->position().x, 0, 0.05f);
  // Released: the coasting brake locks the rear wheels and stops it.
  hold(Key::W, false);
  seconds(5);
  EXPECT_LT(car_.body->velocity.length(), 0.05f);
  const float stoppedAt = car_.node->position().z;
  EXPECT_GT(stoppedAt, 4);
  // Forward with D held: it turns right.
  hold(Key::W);
  hold(Key::D);
  seconds(3);
  EXPECT_GT(car_.node->forward().x, 0.3f);
  EXPECT_GT(car_.node->position().x, 1);
}

TEST_F(DriveModelTest, CraneCarrierInCraneModeStandsOnItsBrakes) {
  TestCar c = buildTestCar(*scene_, "Carrier", {6, 0.05f, 0});
  auto* crane = addCraneModel(c, keys_);
  truck_->setEnabled(false);
  start();
  drive(0.5f, 0.5f);
  steps(5);
  ASSERT_FLOAT_EQ(c.wheels[2]->motorTorque, 12.5f);
  crane->blockCarController = false;
  const Vec3 visible = c.visible[0]->localPosition();
  const Quat turn = c.visible[0]->localRotation();
  // Throttle, steering and handbrake are not read: the motor is off, the coasting brake on.
  drive(1, -1);
  hold(keys_->handBrake);
  steps(10);
  for (Wheel* w : {c.wheels[2], c.wheels[3]}) {
    EXPECT_EQ(w->motorTorque, 0);
    EXPECT_EQ(w->brakeTorque, 980);
  }
  EXPECT_FLOAT_EQ(c.wheels[0]->steerAngle, 15);
  EXPECT_EQ(c.visible[0]->localPosition(), visible);
  EXPECT_EQ(c.visible[0]->localRotation(), turn);
  EXPECT_EQ(crane->starSCar, 0);
  // Its frame work goes on: the pitch eases toward the idle target.
  c.engine->pitch = 1.89f;
  crane->minPitch = 0.75f;
  crane->starSCar = 0;
  frames(1, 0.01f);
  EXPECT_NEAR(c.engine->pitch, 1.89f - 1.14f * 0.015f, 1e-5f);
}

TEST_F(DriveModelTest, BackhoeUsesLeftShiftAndStartsItsEngine) {
  TestCar c = buildTestCar(*scene_, "Backhoe", {6, 0.05f, 0});
  auto* ex = addDriveModel<CarControllerEX>(c);
  truck_->setEnabled(false);
  start();
  steps(1);
  EXPECT_TRUE(c.engine->isPlaying());
  EXPECT_EQ(c.engine->pitch, 1);
  hold(keys_->handBrake);  // Space: not the backhoe's
  steps(1);
  EXPECT_EQ(c.wheels[2]->brakeTorque, 980);
  hold(Key::LeftShift);
  steps(1);
  EXPECT_EQ(c.wheels[2]->brakeTorque, 50);
  hold(Key::LeftShift, false);
  steps(1);
  EXPECT_EQ(c.wheels[2]->brakeTorque, 0);
  EXPECT_EQ(ex->starSCar, 0);
}

// The backhoe loader's prefab drives on its own.
TEST_F(VehicleRig, BackhoePrefabDrives) {
  LoadErrors errors;
  ASSERT_TRUE(game_->loadSceneNow(CRANESIM_SOURCE_DIR "/assets/scenes/backhoe-test.yaml", errors))
      << (errors.empty() ? "" : errors[0].text());
  Node* backhoe = game_->scene()->find("BackhoeLoader");
  seconds(1);
  EXPECT_NEAR(backhoe->position().y, 0, 0.02f);
  drive(0.5f);
  seconds(3);
  EXPECT_GT(backhoe->position().z, 2);
  EXPECT_NEAR(backhoe->position().x, 0, 0.05f);
  EXPECT_GT(backhoe->getComponent<AudioSource>()->pitch, 1.1f);
}
