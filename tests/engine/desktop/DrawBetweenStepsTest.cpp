// At 60 frames a second over 50 physics steps a second, one frame in six has no step. Bodies are
// drawn between their last two steps so that motion advances every frame, and the camera that
// follows one moves with its drawing; the nodes, which the game and the plays read, keep the
// stepped poses.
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
