// At 60 frames a second over 50 physics steps a second, one frame in six has no step. Bodies are
// drawn between their last two steps so that motion advances every frame, and the camera that
// follows one moves with its drawing; the nodes, which the game and the plays read, keep the
// stepped poses.
#include "engine/desktop/OffscreenFixture.h"
#include "engine/desktop/SceneRenderer.h"
#include "engine/physics/PhysicsFixture.h"
#include "platform/render.h"
#include "vehicles/CameraOrbitEx.h"

namespace {

class DrawBetweenStepsTest : public PhysicsFixture {};

TEST_F(DrawBetweenStepsTest, ABodyAtConstantSpeedAndItsCameraAdvanceEveryFrame) {
  constexpr float kSpeed = 6, kFrame = 1.0f / 60;
  RigidBody* car = addBox("Car", {0, 5, 0});
  car->useGravity = false;
  Node* mesh = scene_->createNode("Body", &car->node());
  mesh->setLocalPosition({0, 1, 0});
  Node* centre = scene_->createNode("Centre", &car->node());
  Node* eye = scene_->createNode("Camera");
  Camera* cam = eye->addComponent<Camera>();
  eye->addComponent<CameraOrbitEx>()->target_Car = centre;
  start();
  car->velocity = {kSpeed, 0, 0};
  frames(7);

  Vec3 lastDrawn, lastView;
  float lastNode = 0;
  int framesWithoutStep = 0;
  for (int f = 0; f < 60; ++f) {
    frames(1, kFrame);
    const Vec3 stepped = car->node().position();
    Vec3 drawn = stepped, child = mesh->position(), view;
    Quat turn, childTurn = mesh->rotation(), viewTurn;
    world().drawnPose(car->node(), drawn, turn);
    world().drawnPose(*mesh, child, childTurn);
    SceneRenderer::viewPose(*scene_, *cam, view, viewTurn);
    if (f > 0) {
      SCOPED_TRACE(f);
      EXPECT_NEAR(drawn.x - lastDrawn.x, kSpeed * kFrame, kSpeed * kFrame * 0.05f);
      EXPECT_NEAR(view.x - lastView.x, kSpeed * kFrame, kSpeed * kFrame * 0.05f);
      framesWithoutStep += stepped.x == lastNode;
    }
    EXPECT_NEAR(Vec3::distance(child, drawn + Vec3{0, 1, 0}), 0, 1e-4f) << "children ride along";
    // The node keeps a whole number of steps' travel.
    const float steps = stepped.x / (kSpeed * kStep);
    EXPECT_NEAR(steps, std::round(steps), 1e-3f) << f;
    lastDrawn = drawn;
    lastView = view;
    lastNode = stepped.x;
  }
  EXPECT_EQ(framesWithoutStep, 10) << "the game still sees 50 steps a second";

  // Put somewhere by a script after the step, it is drawn where it was put, not on its way there.
  car->node().setPosition({100, 5, 0});
  Vec3 drawn = car->node().position();
  Quat turn;
  world().drawnPose(car->node(), drawn, turn);
  EXPECT_EQ(drawn, (Vec3{100, 5, 0}));
}

}  // namespace

// As drawn: a red box moving across a fixed camera's view, and a green rope whose world points a
// script sets every frame from the box's stepped pose, both move on in every picture.
class RopeFromStepped : public Behaviour {
 public:
  LineRenderer* line = nullptr;
  void onFrame() override {
    const Vec3 at = node().parent()->position();
    line->points = {at + Vec3{0, 1, 0}, at + Vec3{0, 2, 0}};
  }
};

class DrawBetweenStepsPictureTest : public OffscreenFixture {
 protected:
  static std::shared_ptr<Material> glowing(Color c) {
    auto m = std::make_shared<Material>();
    m->color = c;
    m->emissionColor = c;
    m->enableKeyword("_EMISSION");
    return m;
  }
  // The mean column of the pixels of one colour: red (0) or green (1).
  double column(int channel) const {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const int mine = pixels_.at(x, y, channel), other = pixels_.at(x, y, 1 - channel);
        if (mine > 180 && other < 90 && pixels_.at(x, y, 2) < 90) sum += x, ++n;
      }
    return n ? sum / n : -1;
  }
};

TEST_F(DrawBetweenStepsPictureTest, AMovingBodyAndItsRopeMoveOnInEveryPicture) {
  auto owned = std::make_unique<Scene>("test");
  Scene* scene = owned.get();
  setCurrentScene(scene);
  scene->impl().beginLoad();
  scene->createNode("Camera")->addComponent<Camera>();
  Node* car = scene->createNode("Car");
  car->setPosition({-2, 0, 10});
  auto* body = car->addComponent<RigidBody>();
  body->useGravity = false;
  car->addComponent<BoxCollider>();
  car->addComponent<MeshRenderer>()->sharedMaterial = glowing({1, 0, 0, 1});
  Node* rope = scene->createNode("Rope", car);
  auto* line = rope->addComponent<LineRenderer>();
  line->material = glowing({0, 1, 0, 1});
  line->widthMultiplier = 4;
  rope->addComponent<RopeFromStepped>()->line = line;
  ASSERT_TRUE(game_->adoptScene(std::move(owned)));
  body->velocity = {6, 0, 0};
  frames(3);

  double box = -1, cable = -1;
  for (int f = 0; f < 24; ++f) {
    frames(1);
    draw();
    const double nowBox = column(0), nowCable = column(1);
    ASSERT_GE(nowBox, 0) << "the box is in the picture";
    ASSERT_GE(nowCable, 0) << "the rope is in the picture";
    if (f > 0) {
      // 0.1 m a frame at 10 m is about 6 pixels.
      EXPECT_GT(nowBox - box, 3) << "frame " << f;
      EXPECT_GT(nowCable - cable, 3) << "frame " << f;
    }
    box = nowBox;
    cable = nowCable;
  }
}
