// Hook release and stow, the rope joint and the hook-stowed flag, with real physics.
#include "CraneRig.h"

// Drives the hook through release, paying out and stowing, by key and by button, and checks the
// joint, the body and the stowed flag after each step. Release adds a rope joint and a constant
// force to the hook; stowing removes both and makes the body kinematic again. The rope length
// lives in the controller's limitHook, apart from the joint, so it can change while stowed and
// outlasts a stow.
class HookTest : public CraneRig {
 protected:
  static constexpr float kRestY = 2;  // world height of the stowed hook
  template <class T>
  int count() const {
    int n = 0;
    // Components already marked destroyed may still be listed, so they are left out of the count.
    for (auto& c : hook_->components()) n += !c->destroyed() && dynamic_cast<T*>(c.get());
    return n;
  }
  void payOut(float seconds) {
    crane_->halatindirac();
    // Adding 0.5 rounds to the nearest frame; without it, a product just under 1 for 1/60 s would
    // be cut to no frames.
    frames(static_cast<int>(seconds * 60 + 0.5f));
    crane_->halatindiracdur();
  }
};

TEST_F(HookTest, ReleasedHookHangsOnItsRopeAndPaysOut) {
  start();
  frames(2);
  EXPECT_TRUE(onoff_->checkOoOffCraneTruck);
  releaseByKey();
  SixAxisJoint* rope = hook_->getComponent<SixAxisJoint>();
  ASSERT_NE(rope, nullptr);
  EXPECT_EQ(rope->connectedBody.get(), tipBody_);
  EXPECT_EQ(rope->anchor, Vec3(0, 0.62f, 0));
  EXPECT_EQ(rope->xMotion, JointMotion::Locked);
  EXPECT_EQ(rope->yMotion, JointMotion::Limited);
  EXPECT_EQ(rope->zMotion, JointMotion::Locked);
  EXPECT_EQ(rope->angularXMotion, JointMotion::Free);
  EXPECT_EQ(rope->angularYMotion, JointMotion::Locked);
  EXPECT_EQ(rope->angularZMotion, JointMotion::Free);
  EXPECT_EQ(hookBody_->drag, 2);
  ConstantForce* force = hook_->getComponent<ConstantForce>();
  ASSERT_NE(force, nullptr);
  EXPECT_EQ(force->force, Vec3());

  // Until the first rope step the new joint's own limit (0) holds the hook where it was.
  for (int i = 0; i < 60; ++i) {
    frames(1);
    ASSERT_FALSE(onoff_->checkOoOffCraneTruck) << i;
  }
  EXPECT_NEAR(hook_->position().y, kRestY, 0.02f);

  hold(keys_->hook_AB);
  hold(keys_->hookUp_A);
  frames(60);
  hold(keys_->hookUp_A, false);
  frames(120);
  // Sixty frames at 1 m/s pay out 1 m, so the hook should settle near height 2 - 1 = 1.
  EXPECT_NEAR(crane_->limitHook, 1, 1e-3f);
  EXPECT_NEAR(hook_->position().y, kRestY - crane_->limitHook, 0.05f);
  EXPECT_NEAR(hook_->position().x, 0, 0.02f);
  EXPECT_EQ(force->force, Vec3(0, 0.01f, 0));
}

TEST_F(HookTest, StowPutsTheHookExactlyOnItsRestWhateverItsSwing) {
  start();
  releaseByKey();
  payOut(0.5f);
  crane_->kabinsagac();  // swing it
  frames(20);
  crane_->kabinsagacdur();
  // Makes sure the hook has really left its rest, or the checks after the stow would prove
  // nothing.
  ASSERT_GT(Vec3::distance(hook_->position(), rest_->position()), 0.3f);
  // The stow acts within the call: the pose and components are checked before another frame runs.
  crane_->hokkapat();
  EXPECT_NEAR(Vec3::distance(hook_->position(), rest_->position()), 0, 1e-5f);
  EXPECT_LT(Quat::angle(hook_->rotation(), rest_->rotation()), 1e-3f);
  EXPECT_TRUE(hookBody_->isKinematic);
  EXPECT_EQ(count<SixAxisJoint>(), 0);
  EXPECT_EQ(count<ConstantForce>(), 0);
  for (int i = 0; i < 30; ++i) {
    frames(1);
    ASSERT_TRUE(onoff_->checkOoOffCraneTruck) << i;
  }
  EXPECT_NEAR(Vec3::distance(hook_->position(), rest_->position()), 0, 1e-4f);
  EXPECT_NEAR(crane_->limitHook, 0.5f, 1e-3f) << "the rope length survives the stow";
}

TEST_F(HookTest, ReleaseAndStowButtonsDoNotDuplicateTheRope) {
  start();
  crane_->hokac();
  frames(5);
  crane_->hokac();
  frames(5);
  EXPECT_EQ(count<SixAxisJoint>(), 1);
  EXPECT_EQ(count<ConstantForce>(), 1);
  EXPECT_TRUE(crane_->onHook_Bool) << "the buttons change no flag";
  crane_->hokkapat();
  crane_->hokkapat();
  frames(2);
  EXPECT_EQ(count<SixAxisJoint>(), 0);
  EXPECT_TRUE(hookBody_->isKinematic);
  // The key after a button release: the flags catch up, the hook keeps one rope.
  releaseByKey();
  EXPECT_EQ(count<SixAxisJoint>(), 1);
  EXPECT_FALSE(crane_->onHook_Bool);
}

TEST_F(HookTest, RopeOutWhileStowedReachesTheHookAtTheFirstStepAfterRelease) {
  start();
  payOut(1);
  EXPECT_NEAR(crane_->limitHook, 1, 1e-3f);
  EXPECT_TRUE(hookBody_->isKinematic);
  EXPECT_NEAR(hook_->position().y, kRestY, 1e-4f);
  releaseByKey();
  frames(60);
  EXPECT_NEAR(hook_->position().y, kRestY, 0.02f);
  // A single frame of rope motion passes the whole length to the joint: limitHook is then about
  // 1.017, so the hook drops to about 0.983.
  payOut(1.0f / 60);
  frames(120);
  EXPECT_NEAR(hook_->position().y, kRestY - crane_->limitHook, 0.05f);
}
