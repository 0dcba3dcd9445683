// The on-screen pedals and steering wheel of the geared car, pressed and dragged through the
// interface as a finger or the mouse does.
#include <cmath>

#include "NewCarRig.h"
#include "core/Log.h"

class TouchControlsTest : public NewCarRig {
 protected:
  void SetUp() override {
    NewCarRig::SetUp();
    addCar();
  }
  // Started, with the wheel's first frame run (it hooks its picture's events there).
  void begin() {
    start();
    frames(1, kStep);
  }
  // A point `r` pixels from the wheel's centre at `deg` clockwise from straight up.
  static Vec2 around(float deg, float r = 100) {
    const float a = deg * 3.14159265f / 180;
    return {kCentre.x + r * std::sin(a), kCentre.y + r * std::cos(a)};
  }
  void press(Vec2 p, int id = 0) {
    ui().pointerDown(id, p);
    frames(1, kStep);
  }
  void moveTo(Vec2 p, int id = 0) {
    ui().pointerMove(id, p);
    frames(1, kStep);
  }
  void lift(Vec2 p, int id = 0) {
    ui().pointerUp(id, p);
    frames(1, kStep);
  }
};

TEST_F(TouchControlsTest, WheelTurnsWithTheFingerThroughTopAndBottom) {
  // Pointer angles are unsigned from straight up, so the one 10-degree step that crosses the
  // top or bottom (here 5 degrees either side of it) turns the wheel by nothing; every other step
  // turns it by 10 in the finger's sense.
  struct Row {
    const char* what;
    float from, by, angle;
  };
  const Row rows[] = {
      {"right half, clockwise", 30, 90, 90},
      {"left half, clockwise", 190, 120, 120},
      {"through the bottom", 125, 120, 110},
      {"through the top", 305, 120, 110},
      {"anticlockwise through the top", 65, -120, -110},
      {"past the clamp", 15, 300, 200},
      {"past the clamp the other way", 345, -300, -200},
  };
  begin();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    wheel_->wheelAngle = 0;
    press(around(r.from));
    const int n = static_cast<int>(std::fabs(r.by) / 10);
    for (int i = 1; i <= n; ++i) {
      const float before = wheel_->wheelAngle;
      moveTo(around(r.from + r.by * i / n));
      EXPECT_GE(wheel_->wheelAngle * r.by, before * r.by) << "never back against the finger";
    }
    EXPECT_NEAR(wheel_->wheelAngle, r.angle, 1e-3f);
    EXPECT_TRUE(wheel_->wheelBeingHeld);
    lift(around(r.from + r.by));
    EXPECT_FALSE(wheel_->wheelBeingHeld);
  }
}

TEST_F(TouchControlsTest, DeadZoneTurnsNothingButKeepsThePreviousAngle) {
  begin();
  press(around(90));
  EXPECT_NEAR(wheel_->wheelPrevAngle, 90, 1e-3f);
  moveTo(around(180, 15));  // within 20 px of the centre
  EXPECT_EQ(wheel_->wheelAngle, 0);
  EXPECT_NEAR(wheel_->wheelPrevAngle, 180, 1e-3f);
  // From there the next step counts from 180: a move to 150 (right half) turns back 30.
  moveTo(around(150));
  EXPECT_NEAR(wheel_->wheelAngle, -30, 1e-3f);
}

TEST_F(TouchControlsTest, ReleaseRunsTheDragStepFirst) {
  begin();
  press(around(30));
  lift(around(80));  // no move in between: the release itself turns the wheel, by 50
  EXPECT_NEAR(wheel_->wheelAngle, 50 - 200 * kStep, 1e-3f);  // and it springs back that frame
  EXPECT_FALSE(wheel_->wheelBeingHeld);
  EXPECT_TRUE(Log::contains("tach"));
}

TEST_F(TouchControlsTest, SpringsBackAndTurnsThePicture) {
  begin();
  wheel_->wheelAngle = 200;
  frames(1, 0.1f);  // 200 deg/s: 20 a frame
  EXPECT_FLOAT_EQ(wheel_->wheelAngle, 180);
  EXPECT_NEAR(picture_->localEuler().z, 360 - 180, 1e-3f);  // −wheelAngle
  frames(9, 0.1f);
  EXPECT_EQ(wheel_->wheelAngle, 0);  // one second
  wheel_->wheelAngle = -2;           // less than a frame's step: snaps
  frames(1, 0.1f);
  EXPECT_EQ(wheel_->wheelAngle, 0);
  EXPECT_FLOAT_EQ(wheel_->GetClampedValue(), 0);
  wheel_->wheelAngle = -200;
  EXPECT_FLOAT_EQ(wheel_->GetClampedValue(), -1);
}

TEST_F(TouchControlsTest, KeysTurnTheWheelUnlessAPointerHoldsIt) {
  begin();
  drive(0, 1);  // "Horizontal" right
  frames(5, 0.1f);
  EXPECT_FLOAT_EQ(wheel_->wheelAngle, 150);  // 300 deg/s
  frames(5, 0.1f);
  EXPECT_FLOAT_EQ(wheel_->wheelAngle, 200);  // clamped
  press(around(90));
  drive(0, -1);
  frames(5, 0.1f);
  EXPECT_FLOAT_EQ(wheel_->wheelAngle, 200);  // the finger wins
  drive(0, 0);
  lift(around(90));
  frames(5, 0.1f);
  EXPECT_NEAR(wheel_->wheelAngle, 200 - 100 - 200 * kStep, 1e-3f);  // springs back
}

TEST_F(TouchControlsTest, EventTriggerAddedOnlyWhenMissing) {
  begin();
  frames(1);
  int triggers = 0;
  for (auto& c : picture_->components())
    triggers += dynamic_cast<EventTrigger*>(c.get()) != nullptr;
  EXPECT_EQ(triggers, 1);
}

TEST_F(TouchControlsTest, ResizeMovesTheCentre) {
  begin();
  frames(1);
  EXPECT_EQ(wheel_->centerPoint, kCentre);
  ui().setScreenSize({1920, 1080});
  frames(1);
  EXPECT_EQ(wheel_->centerPoint, centreOf(picture_));
  EXPECT_EQ(wheel_->centerPoint, (Vec2{960, 540}));
  // Steering still measures round the picture's real centre.
  const Vec2 c{960, 540};
  press(c + Vec2{50, 86.6025f});  // 30 degrees clockwise from the top
  moveTo(c + Vec2{100, 0});       // 90
  EXPECT_NEAR(wheel_->wheelAngle, 60, 1e-2f);
}

TEST_F(TouchControlsTest, PedalsLogAndDriveTheCar) {
  begin();
  steps(20);
  press(centreOf(&accel_->node()), 1);
  EXPECT_TRUE(accel_->accel);
  const auto& lines = Log::lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "0");
  EXPECT_EQ(lines.back(), "GasDown");
  // Held 2 s from rest, with the car's keyboard control running every step as well.
  seconds(2);
  EXPECT_GT(car_.body->velocity.length() * 3.6f, 10);
  EXPECT_EQ(car->AccelInput(), 1);
  lift(centreOf(&accel_->node()), 1);
  EXPECT_EQ(Log::lines().back(), "GasUp");
  // A second finger on the brake while one holds the wheel.
  press(around(60), 0);
  press(centreOf(&brake_->node()), 1);
  EXPECT_EQ(Log::lines().back(), "brake");
  seconds(3);
  EXPECT_EQ(car->BrakeInput(), 1);
  EXPECT_TRUE(wheel_->wheelBeingHeld);
  EXPECT_LT(car_.body->velocity.z, 0.5f);  // stopped (and backing by now)
  lift(centreOf(&brake_->node()), 1);
  EXPECT_FALSE(brake_->brake);
}
