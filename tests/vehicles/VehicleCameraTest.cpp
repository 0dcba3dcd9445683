// The three orbit cameras: orbit step with the pitch clamp, zoom, freeze keys, pointer lock.
#include "VehicleRig.h"
#include "core/Mathf.h"
#include "platform/input.h"
#include "vehicles/CamCabine.h"
#include "vehicles/CameraOrbitCar.h"
#include "vehicles/CameraOrbitEx.h"

class VehicleCameraTest : public VehicleRig {
 protected:
  void SetUp() override {
    VehicleRig::SetUp();
    truckCentre_ = scene_->createNode("TruckCentre");
    truckCentre_->setPosition({1, 2, 3});
    craneCentre_ = scene_->createNode("CraneCentre");
    craneCentre_->setPosition({-10, 3, 0});
    orbit_ = scene_->createNode("Orbit")->addComponent<CameraOrbitCar>();
    orbit_->keyControllerScript = keys_;
    orbit_->truckCam = truckCentre_;
    orbit_->craneCam = craneCentre_;
    cab_ = scene_->createNode("Cab")->addComponent<CamCabine>();
    cab_->keyControllerScript = keys_;
    cab_->cabina = craneCentre_;
    ex_ = scene_->createNode("Ex")->addComponent<CameraOrbitEx>();
    ex_->target_Car = truckCentre_;
  }
  void mouse(float dx, float dy) { game_->input().addMouseDelta(dx, dy); }
  void scroll(float s) { game_->input().addScroll(s); }
  Input& input() { return game_->input(); }
  // Where an orbit of (x, y, distance) around `c` puts the camera.
  static void expectPose(const Node& cam, const OrbitCamera& o, const Node& c) {
    const Quat r = Quat::euler(o.y, o.x, 0);
    EXPECT_LT(Quat::angle(cam.rotation(), r), 0.05f);
    const Vec3 want = r * Vec3{0, 0, -o.distance} + c.position();
    EXPECT_LT(Vec3::distance(cam.position(), want), 1e-4f);
  }

  Node* truckCentre_ = nullptr;
  Node* craneCentre_ = nullptr;
  CameraOrbitCar* orbit_ = nullptr;
  CamCabine* cab_ = nullptr;
  CameraOrbitEx* ex_ = nullptr;
};

TEST(OrbitCameraClampTest, ClampAngle) {
  struct Case {
    float angle, want;
  };
  const Case cases[] = {{370, 10}, {-400, -30}, {50, 50}, {100, 85}, {-31, -30}, {725, 85}};
  for (const Case& c : cases) {
    EXPECT_EQ(CameraOrbitCar::ClampAngle(c.angle, -30, 85), c.want) << c.angle;
    EXPECT_EQ(CamCabine::ClampAngle(c.angle, -30, 85), c.want) << c.angle;
    EXPECT_EQ(CameraOrbitEx::ClampAngle(c.angle, -30, 85), c.want) << c.angle;
  }
}

TEST_F(VehicleCameraTest, OrbitStepFollowsThePointerWithThePitchClamped) {
  start();
  frames(1);
  EXPECT_EQ(orbit_->distance, 6);
  EXPECT_EQ(orbit_->xSpeed, 250);
  EXPECT_EQ(orbit_->ySpeed, 120);
  // Per frame: x += dx × 250 × 0.02, y -= dy × 120 × 0.02, whatever the frame time.
  mouse(2, -1);
  frames(1, 0.1f);
  EXPECT_FLOAT_EQ(orbit_->x, 10);
  EXPECT_FLOAT_EQ(orbit_->y, 2.4f);
  EXPECT_FLOAT_EQ(cab_->x, 10);
  EXPECT_FLOAT_EQ(ex_->y, 2.4f);
  expectPose(orbit_->node(), *orbit_, *craneCentre_);  // cameraCraneTruck false: the crane
  expectPose(cab_->node(), *cab_, *craneCentre_);
  expectPose(ex_->node(), *ex_, *truckCentre_);
  // Pitch stays within [-30, 85]; yaw is never wrapped.
  mouse(100, -100);
  frames(1);
  EXPECT_EQ(orbit_->y, 85);
  EXPECT_FLOAT_EQ(orbit_->x, 510);
  mouse(0, 300);
  frames(1);
  EXPECT_EQ(orbit_->y, -30);
  // A switch of target keeps the angles and the distance.
  orbit_->cameraCraneTruck = true;
  frames(1);
  EXPECT_FLOAT_EQ(orbit_->x, 510);
  expectPose(orbit_->node(), *orbit_, *truckCentre_);
}

TEST_F(VehicleCameraTest, ZoomByTheWheelUnbounded) {
  start();
  frames(1);
  for (int i = 0; i < 8; ++i) {
    scroll(0.5f);
    frames(1);
  }
  EXPECT_EQ(orbit_->distance, -2);  // past the centre: the camera looks from the other side
  EXPECT_EQ(ex_->distance, -2);
  EXPECT_EQ(cab_->distance, 6);  // the cab camera does not zoom
  frames(1);                     // the orbit uses the distance before the frame's zoom
  expectPose(orbit_->node(), *orbit_, *craneCentre_);
  scroll(-3);
  frames(1);
  EXPECT_EQ(orbit_->distance, -1);
  // A missing centre skips the orbit, not the zoom.
  const Vec3 at = orbit_->node().position();
  orbit_->craneCam = nullptr;
  mouse(5, 5);
  scroll(1);
  frames(1);
  EXPECT_EQ(orbit_->node().position(), at);
  EXPECT_FLOAT_EQ(orbit_->x, 0);
  EXPECT_EQ(orbit_->distance, -2);
}

TEST_F(VehicleCameraTest, FreezeKeysAndPointerLock) {
  start();
  frames(1);
  // The orbit camera locks and hides the pointer on its first frame.
  EXPECT_EQ(input().pointerLock(), Input::PointerLock::Locked);
  EXPECT_FALSE(input().pointerVisible());
  // Held freeze key: no orbit, the pointer free; the zoom still works.
  hold(keys_->cameraOnMouse);
  frames(1);
  EXPECT_EQ(input().pointerLock(), Input::PointerLock::None);
  EXPECT_TRUE(input().pointerVisible());
  mouse(4, 4);
  scroll(1);
  frames(1);
  EXPECT_EQ(orbit_->x, 0);
  EXPECT_EQ(cab_->x, 0);
  EXPECT_EQ(orbit_->distance, 5);
  EXPECT_FLOAT_EQ(ex_->x, 20);  // its freeze key is Right Shift
  hold(keys_->cameraOnMouse, false);
  frames(1);
  EXPECT_EQ(orbit_->xSpeed, 250);
  EXPECT_EQ(cab_->ySpeed, 120);
  EXPECT_EQ(input().pointerLock(), Input::PointerLock::Locked);
  EXPECT_FALSE(input().pointerVisible());
  // Right Shift freezes the machine camera and leaves the pointer alone.
  input().setPointerVisible(true);
  hold(Key::RightShift);
  frames(1);
  EXPECT_EQ(ex_->xSpeed, 0);
  EXPECT_EQ(ex_->ySpeed, 0);
  EXPECT_EQ(orbit_->xSpeed, 250);
  EXPECT_TRUE(input().pointerVisible());
  hold(Key::RightShift, false);
  frames(1);
  EXPECT_EQ(ex_->xSpeed, 250);
  EXPECT_EQ(ex_->ySpeed, 120);
  EXPECT_TRUE(input().pointerVisible());
  EXPECT_EQ(input().pointerLock(), Input::PointerLock::Locked);
}

TEST_F(VehicleCameraTest, OnlyTheOrbitCameraLocksThePointerAtFirst) {
  orbit_->setEnabled(false);
  start();
  frames(2);
  EXPECT_EQ(input().pointerLock(), Input::PointerLock::None);
  EXPECT_TRUE(input().pointerVisible());
}
