// Slewing, luffing, telescoping, outrigger buttons, the engine-pitch rise and the cylinder pair.
#include "CraneRig.h"
#include "core/Mathf.h"

class CraneMotionTest : public CraneRig {
 protected:
  static constexpr float kDt = 0.1f;
  Vec3 commandedBoom() const {
    const FieldDesc* f = TypeRegistry::get().of<CraneController>()->findField("myRotationArrow0");
    return std::get<Vec3>(f->get(*crane_));
  }
};

TEST_F(CraneMotionTest, LuffingIsClampedAndJumpsFromAnOutOfRangeStart) {
  struct Case {
    float startX;  // the boom's local x angle as the scene sets it
    bool up;
    float x;  // after one step of kDt (10 deg/s)
    float lo = 0, hi = 60;
  };
  const Case cases[] = {
      {30, true, 31},
      {30, false, 29},
      {59.5f, true, 60},
      {0.5f, false, 0},
      {80, true, 60},
      {80, false, 60},   // above the bound by more than a step
      {-10, false, 60},  // read back as 350
      // Bounds below 0: a start inside them is read signed and stays.
      {-10, true, -9, -72, 0},
      {-10, false, -11, -72, 0},
      {-72, true, -71, -72, 0},
      {-36, false, -37, -72, 10},
      {0, false, -1, -72, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.startX << (c.up ? " up" : " down") << " in " << c.lo << ".." << c.hi);
    rebuild();
    crane_->minValueArrow0 = c.lo;
    crane_->maxValueArrow0 = c.hi;
    boom_->setLocalEuler({c.startX, 5, 0});
    start();
    if (c.up)
      crane_->kolukaldir();
    else
      crane_->koluindir();
    frames(1, kDt);
    EXPECT_NEAR(commandedBoom().x, c.x, 1e-4f);
    EXPECT_NEAR(commandedBoom().y, 5, 1e-4f);
    EXPECT_LT(Quat::angle(boom_->localRotation(), Quat::euler(c.x, 5, 0)), 0.01f);
  }
}

TEST_F(CraneMotionTest, LuffingAtABoundStillRaisesThePitchAndMovesThePanel) {
  start();
  crane_->koluindir();  // the boom starts on its lower bound
  frames(3, kDt);
  EXPECT_EQ(commandedBoom().x, 0);
  EXPECT_GT(engine_->pitch, 1);
  EXPECT_EQ(panel_->meterArrowPos2, 3);
  EXPECT_GT(panel_->arrowPos2, InfoPanelCrane::kArrowPos2Min);
}

TEST_F(CraneMotionTest, SlewTurnsWithoutBoundAndTheDialFollows) {
  start();
  crane_->kabinsagac();
  frames(48, 0.125f);  // 7.5 degrees a frame: one full turn
  EXPECT_NEAR(mathf::deltaAngle(0, slewAngle()), 0, 1e-2f);
  EXPECT_EQ(panel_->rotZ, -360);
  EXPECT_EQ(panel_->textRotation->text, "-360");
  frames(1, 0.125f);
  EXPECT_NEAR(slewAngle(), 7.5f, 1e-2f);
  EXPECT_EQ(panel_->textRotation->text, "-367");
}

TEST_F(CraneMotionTest, TelescopeSectionsMoveIndependentlyAndStopOnTheirEnds) {
  start();
  crane_->koluzatac();
  frames(15, kDt);  // 1.5 m: section 0 (travel 1) has stopped, the others go on
  const float z[4] = {1, 1.5f, 1.5f, 1.5f};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(sections_[i]->localPosition().z, z[i], 1e-4f) << i;
  frames(1, 10);  // a long frame lands each exactly on its end
  for (int i = 0; i < 4; ++i) EXPECT_EQ(sections_[i]->localPosition().z, float(i + 1)) << i;
  crane_->koluzaltdur();
  crane_->kolkisaltac();
  frames(1, kDt);  // the new direction from its first frame
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(sections_[i]->localPosition().z, i + 0.9f, 1e-4f) << i;
  EXPECT_FALSE([&] {
    const FieldDesc* f = TypeRegistry::get().of<CraneController>()->findField("arrowFor_Bool");
    return std::get<bool>(f->get(*crane_));
  }());
}

TEST_F(CraneMotionTest, JackButtonsRaiseThePitchFourTimesAFrameBeamButtonsNever) {
  struct Case {
    const char* press;  // the button's press method, called as the interface calls it
    int rises;
  };
  const Case cases[] = {
      {"ayaklariactir", 4},
      {"ayaklarikapattir", 4},
      {"ayakgenisac", 0},
      {"ayakdaraltkapat", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    rebuild();
    start();
    engine_->pitch = 1;
    TypeRegistry::get().of<CraneController>()->findMethod(c.press)->invoke(*crane_, {});
    frames(1, kDt);
    float p = 1;
    for (int i = 0; i < c.rises; ++i) p += (1.89f - p) * 0.8f * kDt;
    EXPECT_NEAR(engine_->pitch, p, 1e-6f);
  }
}

TEST_F(CraneMotionTest, OutriggerButtonsMoveAllFourLegs) {
  start();
  crane_->ayaklariactir();
  frames(3, kDt);
  for (Node* j : jacks_) EXPECT_NEAR(j->localPosition().y, 0.7f, 1e-5f);
  frames(20, kDt);
  for (Node* j : jacks_) EXPECT_EQ(j->localPosition().y, 0);
  crane_->ayaklaractirdur();
  // The beam buttons leave the beam flags as the last chord set them.
  craneMode();
  hold(keys_->supportsLiftFL_AB);
  hold(keys_->supportsLiftFL_B);
  frames(1, kDt);
  hold(keys_->supportsLiftFL_AB, false);
  crane_->ayakgenisac();
  frames(3, kDt);
  EXPECT_FALSE([&] {
    const FieldDesc* f = TypeRegistry::get().of<CraneController>()->findField("supportFL_Bool");
    return std::get<bool>(f->get(*crane_));
  }());
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(std::fabs(beams_[i]->localPosition().x), 1.3f, 1e-5f);
}

TEST_F(CraneMotionTest, PitchRiseFormula) {
  struct Case {
    float dt, p0, p;
  };
  const Case cases[] = {
      {0.1f, 1, 1 + 0.89f * 0.08f},
      {0.5f, 1.2f, 1.2f + 0.69f * 0.4f},
      {2, 1, 1.89f},                       // factor clamped to 1
      {0.1f, 2.5f, 2.5f - 0.61f * 0.08f},  // from above it sinks toward 1.89
  };
  start();
  for (const Case& c : cases) {
    frames(1, c.dt);
    engine_->pitch = c.p0;
    crane_->SoundPitchCraneON();
    EXPECT_NEAR(engine_->pitch, c.p, 1e-5f) << c.dt << " " << c.p0;
  }
}

TEST_F(CraneMotionTest, CylinderHalvesFaceEachOtherAfterTheFrame) {
  Node* a = child(turntable_, "PisA", {0, 0.2f, 1});
  Node* b = child(boom_, "PisB", {0, -0.3f, 2});
  crane_->pisA = a;
  crane_->pisB = b;
  start();
  crane_->kolukaldir();
  frames(20, kDt);
  Vec3 ab = (b->position() - a->position()).normalized();
  EXPECT_NEAR(Vec3::dot(a->forward(), ab), 1, 1e-4f);
  EXPECT_NEAR(Vec3::dot(b->forward(), ab), -1, 1e-4f);
  // Without its partner a half keeps its rotation.
  crane_->pisB = nullptr;
  Quat kept = a->rotation();
  frames(5, kDt);
  EXPECT_LT(Quat::angle(a->rotation(), kept), 1e-3f);
}
