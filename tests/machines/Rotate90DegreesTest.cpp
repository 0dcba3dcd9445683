// The showroom turntable: quarter turns by swipe and Q / E, and the camera that follows it; its
// scene values that would break it are refused where they stand in the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/GameFixture.h"
#include "engine/loading/SceneLoader.h"
#include "machines/Rotate90Degrees.h"
#include "machines/RotatePosA.h"

namespace {

class Rotate90DegreesTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    table_ = scene_->createNode("Table");
    cam_ = scene_->createNode("Camera");
    r_ = scene_->createNode("Swipe")->addComponent<Rotate90Degrees>();
    r_->targetObject = table_;
    r_->_camera = cam_;
  }
  void hold(Key k, bool down = true) { game_->input().setKey(k, down); }
  void tap(Key k) {
    hold(k);
    frames(1);
    hold(k, false);
  }
  void swipe(float dx) {
    PointerEvent e;
    e.delta = {dx, 0};
    r_->onBeginDrag(e);
  }
  float yaw() const { return table_->euler().y; }

  Node* table_ = nullptr;
  Node* cam_ = nullptr;
  Rotate90Degrees* r_ = nullptr;
};

TEST_F(Rotate90DegreesTest, SwipesReplaceOrAddToThePendingTurn) {
  struct Case {
    const char* name;
    float first;      // swipe starting the turn
    int framesApart;  // frames before the second swipe
    float second;
    float pendingAfter;  // right after the second swipe
    float endYaw;        // where the table comes to rest
  };
  const Case cases[] = {
      {"right at +40 back to 90", 10, 50, 10, 90, 360 - 140},
      {"left at -50 to -140", -10, 40, -10, -140, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    start();
    swipe(c.first);
    frames(c.framesApart);
    swipe(c.second);
    EXPECT_EQ(r_->targetAngle, c.pendingAfter);
    frames(200);
    EXPECT_EQ(r_->targetAngle, 0);
    EXPECT_FALSE(r_->_swipe);
    EXPECT_NEAR(yaw(), c.endYaw, 0.05f);
  }
}

TEST_F(Rotate90DegreesTest, KeysAreIgnoredDuringATurnAndOnTheFrameAfter) {
  start();
  tap(Key::E);  // +90: turns by -1 a frame, from this frame on
  EXPECT_EQ(r_->targetAngle, 89);
  frames(10);
  tap(Key::Q);  // ignored
  EXPECT_EQ(r_->targetAngle, 78);
  frames(78);  // lands on 0 on this frame; _swipe is still set
  EXPECT_EQ(r_->targetAngle, 0);
  EXPECT_TRUE(r_->_swipe);
  tap(Key::Q);  // the frame that clears _swipe: still ignored
  EXPECT_EQ(r_->targetAngle, 0);
  EXPECT_FALSE(r_->_swipe);
  frames(1);  // Q up
  tap(Key::Q);
  EXPECT_EQ(r_->targetAngle, -89);
  EXPECT_NEAR(yaw(), 270 + 1, 0.05f);
}

TEST_F(Rotate90DegreesTest, TheCameraStartsOnTheTableAndPullsBackBehindIt) {
  table_->setPosition({3, 1, 4});
  r_->lookAtHeight = 1.5f;
  r_->distanceSnapTime = 0;  // within one frame
  start();
  EXPECT_EQ(r_->lookAtVector.y, 1.5f);
  EXPECT_EQ(r_->usedDistance, 0);
  frames(1);
  EXPECT_NEAR(r_->usedDistance, 20, 1e-3f);
  frames(600);
  const Vec3 c = cam_->position();
  EXPECT_NEAR(c.x, 3, 1e-3f);
  EXPECT_NEAR(c.z, 4 - 20, 1e-2f);
  EXPECT_NEAR(c.y, 1 + 5, 1e-2f);
  // Looking at the table's point lookAtHeight up.
  const Vec3 to = (Vec3{3, 2.5f, 4} - c).normalized();
  EXPECT_GT(Vec3::dot(cam_->forward(), to), 0.9999f);
  for (float v : {r_->yVelocity, r_->zVelocity, r_->currentRotationAngle})
    EXPECT_TRUE(std::isfinite(v));
}

TEST_F(Rotate90DegreesTest, ZeroSmoothingTimesAndFrameTimesLeaveNoNaN) {
  r_->rotationSnapTime = 0;
  r_->distanceSnapTime = 0;
  start();
  tap(Key::E);
  frames(3, 0);
  frames(3);
  const Vec3 c = cam_->position();
  EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z));
  EXPECT_TRUE(std::isfinite(r_->yVelocity) && std::isfinite(r_->zVelocity));
}

// Values the loader must refuse at their line, and the forms it must take.
class MachineSceneValuesTest : public ::testing::Test {
 protected:
  std::string write(const std::string& text) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("cranesim-machines-" + std::to_string(::getpid()) + ".yaml");
    std::ofstream(path) << text;
    path_ = path.string();
    return path_;
  }
  void TearDown() override { std::filesystem::remove(path_); }
  std::string path_;
};

TEST_F(MachineSceneValuesTest, BadValuesAreRefusedAtTheirLineAndGoodFormsLoad) {
  struct Case {
    const char* name;
    const char* component;  // the lines after `type:`
    const char* error;      // null: loads; else the start of the message after FILE:
  };
  const char* turntable = "Rotate90Degrees\n        targetObject: A\n        _camera: A\n";
  const char* joint = "RotatePosA\n        target: A\n";
  const std::string t(turntable), j(joint);
  const struct {
    const char* name;
    std::string lines;
    const char* error;
  } cases[] = {
      {"turn step 7 does not divide 90", t + "        rotationAmount: 7\n", "7:25"},
      {"turn step 0", t + "        rotationAmount: 0\n", "7:25"},
      {"turn step -1", t + "        rotationAmount: -1\n", "7:25"},
      {"turn step 1.5 divides 90", t + "        rotationAmount: 1.5\n", nullptr},
      {"axis by name", j + "        myRotAxis: ZAxis\n", nullptr},
      {"axis by number", j + "        myRotAxis: 1\n", nullptr},
      {"axis 3", j + "        myRotAxis: 3\n", "6:20"},
      {"axis -1", j + "        myRotAxis: -1\n", "6:20"},
      {"joint with no part", "RotatePosA\n        speed: 5\n", "4:9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file =
        write("nodes:\n  - name: A\n    components:\n      - type: " + c.lines);
    SceneLoader loader(CRANESIM_SOURCE_DIR "/assets");
    LoadErrors errors;
    auto scene = loader.load(file, "test", errors);
    if (!c.error) {
      ASSERT_NE(scene, nullptr);
      continue;
    }
    EXPECT_EQ(scene, nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].text().rfind(file + ":" + c.error + ":", 0), 0u) << errors[0].text();
  }
}

}  // namespace
