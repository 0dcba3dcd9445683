// Suspension wheels on a four-wheel body: drive, brake, steer, contact, spin-up.
#include <cmath>

#include "engine/physics/PhysicsFixture.h"

class PhysicsWheelTest : public PhysicsFixture {
 protected:
  void drive(Vehicle& v, float torque) {
    v.wheels[2]->motorTorque = v.wheels[3]->motorTorque = torque;
  }
};

TEST_F(PhysicsWheelTest, MotorTorqueDrivesForwardWithGroundContactAndPositiveRpm) {
  PlaneCollider* ground = addGround();
  Vehicle car = addVehicle({0, 0.6f, 0});
  start();
  seconds(1);
  for (Wheel* w : car.wheels) {
    WheelHit hit;
    ASSERT_TRUE(w->getGroundHit(hit));
    EXPECT_EQ(hit.collider, ground);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    EXPECT_NEAR(hit.force, 1000 * 9.81f / 4, 100);
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);
  }
  EXPECT_LT(car.body->velocity.length(), 0.01f);  // parked: no creep
  drive(car, 500);
  seconds(2);
  const float speed = car.body->velocity.z;
  EXPECT_GT(speed, 3);
  EXPECT_NEAR(car.body->velocity.x, 0, 0.05f);
  for (Wheel* w : car.wheels) {
    EXPECT_TRUE(w->isGrounded());
    EXPECT_NEAR(w->rpm(), groundRpm(*w, speed), groundRpm(*w, speed) * 0.05f);
  }
  WheelHit driven;
  car.wheels[2]->getGroundHit(driven);
  EXPECT_GT(driven.forwardSlip, 0);
  EXPECT_LT(driven.forwardSlip, 0.4f);  // gripping
  // The visible pose turns with the spin and sits on the ground.
  Vec3 p;
  Quat q;
  car.wheels[0]->getWorldPose(p, q);
  EXPECT_NEAR(p.y, 0.35f, 0.02f);
  EXPECT_GT(Quat::angle(q, car.wheels[0]->node().rotation()), 1);
}

TEST_F(PhysicsWheelTest, BrakeTorqueStopsTheBodyAndHoldsIt) {
  addGround();
  Vehicle car = addVehicle({0, 0.6f, 0});
  start();
  drive(car, 600);
  seconds(3);
  ASSERT_GT(car.body->velocity.z, 4);
  drive(car, 0);
  for (Wheel* w : car.wheels) w->brakeTorque = 1500;
  seconds(3);
  EXPECT_LT(car.body->velocity.length(), 0.02f);
  for (Wheel* w : car.wheels) EXPECT_NEAR(w->rpm(), 0, 0.5f);
  const Vec3 stopped = car.body->node().position();
  seconds(1);
  EXPECT_LT(Vec3::distance(car.body->node().position(), stopped), 0.005f);
}

TEST_F(PhysicsWheelTest, BrakeStrongerThanTheMotorHoldsTheBody) {
  // The driven wheels are braked and the motor pulls against the brake: a weaker motor must not
  // creep the body; a weaker brake only takes its share of the drive.
  struct Case {
    float motor, brake;
    bool holds;
  };
  const Case cases[] = {{300, 1500, true},  {-300, 1500, true}, {600, 1500, true},
                        {-600, 1500, true}, {600, 200, false},  {-600, 200, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.motor << " against " << c.brake);
    newScene();
    addGround();
    Vehicle car = addVehicle({0, 0.6f, 0});
    start();
    car.wheels[2]->brakeTorque = car.wheels[3]->brakeTorque = c.brake;
    seconds(1);
    drive(car, c.motor);
    seconds(2);
    const float speed = car.body->velocity.z;
    if (c.holds) {
      EXPECT_LT(car.body->velocity.length(), 0.005f);
      EXPECT_NEAR(car.wheels[2]->rpm(), 0, 0.5f);
      const Vec3 held = car.body->node().position();
      seconds(1);
      EXPECT_LT(Vec3::distance(car.body->node().position(), held), 0.005f);
    } else {
      EXPECT_GT(speed * c.motor, 0);
      EXPECT_GT(std::fabs(speed), 1);
      EXPECT_NEAR(car.wheels[2]->rpm(), groundRpm(*car.wheels[2], speed), 5);
    }
  }
}

TEST_F(PhysicsWheelTest, SteerAngleTurnsTheBodyItsWay) {
  // Positive steer turns right (+x), negative left.
  const float angles[] = {15, -15};
  for (float steer : angles) {
    SCOPED_TRACE(steer);
    newScene();
    addGround();
    Vehicle car = addVehicle({0, 0.6f, 0});
    start();
    car.wheels[0]->steerAngle = car.wheels[1]->steerAngle = steer;
    drive(car, 300);
    seconds(3);
    const float side = steer > 0 ? 1 : -1;
    EXPECT_GT(car.body->node().forward().x * side, 0.2f);
    EXPECT_GT(car.body->node().position().x * side, 0.5f);
    EXPECT_GT(car.body->angularVelocity.y * side, 0.05f);
  }
}

TEST_F(PhysicsWheelTest, LiftedWheelReportsNoContact) {
  addGround();
  Vehicle car = addVehicle({0, 0.6f, 0});
  start();
  seconds(1);
  Wheel& lifted = *car.wheels[0];
  ASSERT_TRUE(lifted.isGrounded());
  lifted.center = {0, 1, 0};  // the mount rises out of reach of the ground
  seconds(1);
  EXPECT_FALSE(lifted.isGrounded());
  WheelHit hit;
  hit.force = 1;
  EXPECT_FALSE(lifted.getGroundHit(hit));
  EXPECT_EQ(hit.normal, Vec3{});
  EXPECT_EQ(hit.force, 0);
  EXPECT_EQ(hit.collider, nullptr);
  EXPECT_TRUE(car.wheels[3]->isGrounded());
  // Hanging free, it sits at full travel below its mount.
  Vec3 p;
  Quat q;
  lifted.getWorldPose(p, q);
  EXPECT_NEAR(Vec3::distance(p, lifted.node().transformPoint(lifted.center)), 0.3f, 1e-4f);
}

TEST_F(PhysicsWheelTest, TooMuchTorqueOnASlipperySurfaceSpinsTheWheelUp) {
  // Full torque from standstill: on ice the rear wheels spin far faster than the ground moves;
  // on dry ground the same torque is carried by the tyres.
  struct Case {
    float friction;
    bool spins;
  };
  const Case cases[] = {{0.03f, true}, {0.6f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.friction);
    newScene();
    addGround(c.friction);
    Vehicle car = addVehicle({0, 0.6f, 0});
    start();
    seconds(1);
    drive(car, 600);
    seconds(0.5f);
    const float speed = car.body->velocity.z;
    WheelHit hit;
    ASSERT_TRUE(car.wheels[2]->getGroundHit(hit));
    if (c.spins) {
      EXPECT_GT(hit.forwardSlip, 0.4f);
      EXPECT_GT(car.wheels[2]->rpm(), 3 * groundRpm(*car.wheels[2], speed) + 50);
    } else {
      EXPECT_LT(hit.forwardSlip, 0.4f);
      EXPECT_NEAR(car.wheels[2]->rpm(), groundRpm(*car.wheels[2], speed), 5);
    }
  }
}

TEST_F(PhysicsWheelTest, TyreIterationsStopOnceTheImpulsesSettle) {
  addGround();
  Vehicle car = addVehicle({0, 0.6f, 0});
  start();
  seconds(1);
  // Parked, then driving straight: both settle well before the cap of eight.
  const double parked = world().tyreIterationsPerSolve();
  drive(car, 500);
  seconds(2);
  const double both = world().tyreIterationsPerSolve();
  EXPECT_LT(parked, 5);  // about 4
  EXPECT_LT(both, 6);    // about 4.6
  EXPECT_GT(car.body->velocity.z, 3);
}
