// Six-axis and fixed joints, added and changed while running.
#include "engine/physics/PhysicsFixture.h"

class PhysicsJointTest : public PhysicsFixture {
 protected:
  // A kinematic boom tip and a hook hanging at the same point, the way the crane releases it.
  void buildRig() {
    tip_ = addBox("Tip", {0, 10, 0}, {0.2f, 0.2f, 0.2f});
    tip_->isKinematic = true;
    hook_ = addBox("Hook", {0, 9, 0}, {0.5f, 0.5f, 0.5f}, 50);
    hook_->isKinematic = true;
    hook_->drag = 2;
  }
  // The rope joint: linear x and z locked, y limited, angular y locked.
  SixAxisJoint* release() {
    hook_->isKinematic = false;
    auto* j = hook_->node().addComponent<SixAxisJoint>();
    j->xMotion = j->zMotion = JointMotion::Locked;
    j->yMotion = JointMotion::Limited;
    j->angularYMotion = JointMotion::Locked;
    return j;
  }
  float hookY() const { return hook_->node().position().y; }

  RigidBody* tip_ = nullptr;
  RigidBody* hook_ = nullptr;
};

TEST_F(PhysicsJointTest, NewRopeJointHoldsTheHookWhereItWas) {
  buildRig();
  start();
  steps(5);
  // Joint first, then the connected body a frame later, then the anchor: nothing moves.
  SixAxisJoint* rope = release();
  steps(1);
  rope->connectedBody = tip_;
  steps(1);
  rope->anchor = {0, 0, 0};
  seconds(1);
  EXPECT_NEAR(hookY(), 9, 0.01f);
  EXPECT_LT(hook_->velocity.length(), 0.05f);
  EXPECT_NEAR(rope->connectedAnchor.y, -1, 1e-4f);  // the hook's point, in the tip's frame
}

TEST_F(PhysicsJointTest, HookSettlesTheLimitBelowItsAnchorAndFollowsChanges) {
  buildRig();
  start();
  steps(2);
  SixAxisJoint* rope = release();
  rope->connectedBody = tip_;
  steps(1);
  const float limits[] = {2, 3.5f, 1, -1};  // a negative limit counts as 0
  for (float l : limits) {
    SCOPED_TRACE(l);
    rope->setLinearLimit({l, 0, 0});
    seconds(4);
    EXPECT_NEAR(hookY(), 9 - std::max(l, 0.0f), 0.02f);
    EXPECT_NEAR(hook_->node().position().x, 0, 0.01f);
    EXPECT_NEAR(hook_->node().position().z, 0, 0.01f);
  }
}

TEST_F(PhysicsJointTest, FixedJointCarriesTheWeldedBodyUntilRemoved) {
  addGround();
  RigidBody* carrier = addBox("Carrier", {0, 5, 0}, {1, 0.2f, 1});
  carrier->isKinematic = true;
  RigidBody* cargo = addBox("Cargo", {0.3f, 4.2f, 0}, {1, 1, 1}, 20);
  start();
  steps(1);
  auto* weld = cargo->node().addComponent<FixedJoint>();
  weld->connectedBody = carrier;
  steps(1);
  const Vec3 offset = cargo->node().position() - carrier->node().position();
  EXPECT_NEAR(offset.y, -0.8f, 0.02f);
  for (int i = 0; i < 100; ++i) {  // carry it 3 m sideways over 2 s
    carrier->movePosition(carrier->node().position() + Vec3{0.03f, 0, 0});
    steps(1);
  }
  const Vec3 carried = cargo->node().position() - carrier->node().position();
  EXPECT_NEAR(carrier->node().position().x, 3, 1e-3f);
  EXPECT_LT(Vec3::distance(carried, offset), 0.05f);
  scene_->destroy(weld);
  seconds(0.5f);
  EXPECT_LT(cargo->node().position().y, 4.2f - 0.8f);
  EXPECT_LT(cargo->velocity.y, -2);
}

TEST_F(PhysicsJointTest, ConnectedAnchorIsSetAgainWhenTheConnectedBodyChanges) {
  RigidBody* a = addBox("A", {0, 5, 0}, {0.5f, 0.5f, 0.5f}, 5);
  RigidBody* b = addBox("B", {0, 6, 0}, {0.2f, 0.2f, 0.2f});
  RigidBody* c = addBox("C", {3, 7, 1}, {0.2f, 0.2f, 0.2f});
  b->isKinematic = c->isKinematic = true;
  c->node().setRotation(Quat::angleAxis(90, Vec3::up()));
  auto* j = a->node().addComponent<SixAxisJoint>();
  j->xMotion = j->yMotion = j->zMotion = JointMotion::Locked;
  j->angularXMotion = j->angularYMotion = j->angularZMotion = JointMotion::Locked;
  j->anchor = {0, 0.25f, 0};
  j->connectedBody = b;
  start();
  steps(10);
  EXPECT_NEAR(Vec3::distance(j->connectedAnchor, {0, -0.75f, 0}), 0, 1e-4f);
  j->connectedBody = c;
  seconds(1);
  // A's anchor (0, 5.25, 0) seen from C, which is turned 90° about y.
  const Vec3 expected = c->node().inverseTransformPoint({0, 5.25f, 0});
  EXPECT_NEAR(Vec3::distance(j->connectedAnchor, expected), 0, 1e-4f);
  EXPECT_NEAR(Vec3::distance(a->node().position(), {0, 5, 0}), 0, 0.01f);
  j->connectedBody = nullptr;  // the world
  seconds(1);
  EXPECT_NEAR(Vec3::distance(j->connectedAnchor, {0, 5.25f, 0}), 0, 0.01f);
  EXPECT_NEAR(Vec3::distance(a->node().position(), {0, 5, 0}), 0, 0.01f);
}
