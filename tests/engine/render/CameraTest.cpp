/*
 * Checks which camera of a scene counts as the main one. The first test builds a fresh scene for
 * each row of a table and compares the result with the camera at the expected index; the second
 * turns a camera off through its registered property. Each scene is made current while in use and
 * cleared before it is destroyed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/SceneImpl.h"
#include "platform/registry.h"
#include "platform/render.h"

namespace {

// Rows may leave out trailing values: {2} is on, {2, false} is disabled, and {2, true, false} is
// enabled but under an inactive node.
struct CameraSetup {
  int depth;
  bool enabled = true;
  bool nodeActive = true;
};

struct MainCase {
  const char* what;
  std::vector<CameraSetup> cameras;
  int expected;  // index into cameras, -1 for none
};

TEST(CameraTest, MainIsTheEnabledActiveCameraWithTheHighestDepth) {
  const MainCase cases[] = {
      {"no camera", {}, -1},
      {"highest depth", {{0}, {2}, {1}}, 1},
      {"negative depths", {{-3}, {-1}}, 1},
      {"the highest is disabled", {{0}, {2, false}, {1}}, 2},
      {"the highest is on an inactive node", {{0}, {2, true, false}, {1}}, 2},
      {"a tie goes to the first created", {{1}, {3}, {3}}, 1},
      {"all off", {{0, false}, {1, true, false}}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene("t");
    setCurrentScene(&scene);
    Node* inactive = scene.createNode("Off");
    inactive->setActive(false);
    std::vector<Camera*> cams;
    for (const auto& s : c.cameras) {
      // The camera's own node is not switched off; it is inactive through its parent.
      auto* cam =
          scene.createNode("Cam", s.nodeActive ? nullptr : inactive)->addComponent<Camera>();
      cam->depth = s.depth;
      cam->setEnabled(s.enabled);
      cams.push_back(cam);
    }
    EXPECT_EQ(Camera::main(scene), c.expected < 0 ? nullptr : cams[size_t(c.expected)]);
    setCurrentScene(nullptr);
  }
}

TEST(CameraTest, EnabledPropertySwitchesTheCamera) {
  Scene scene("t");
  setCurrentScene(&scene);
  auto* low = scene.createNode("Low")->addComponent<Camera>();
  auto* high = scene.createNode("High")->addComponent<Camera>();
  high->depth = 1;
  const FieldDesc* enabled = TypeRegistry::get().of<Camera>()->findField("enabled");
  ASSERT_TRUE(enabled && enabled->set);
  EXPECT_TRUE(enabled->set(*high, Value{false}));
  // The lower depth wins once the higher camera is off.
  EXPECT_EQ(Camera::main(scene), low);
  EXPECT_EQ(enabled->get(*high), Value{false});
  setCurrentScene(nullptr);
}

}  // namespace
