// The button-driven joints: gated arm and plate steps with their counter-turns, the clamped
// single joint, the slides, and buttons and chords adding up in one frame.
#include <gtest/gtest.h>

#include "engine/GameFixture.h"
#include "machines/KinematicP.h"
#include "machines/MovePos.h"
#include "machines/MovePos2.h"
#include "machines/RotatePosA.h"
#include "machines/RotatePosB.h"
#include "machines/RotatePosC.h"
#include "machines/moveposyeni.h"

namespace {

// At this frame time a slide with speed 1 moves 0.1 a frame, so the expected positions below can
// be counted in frames.
constexpr float kDt = 0.1f;  // round steps: 10 deg/s moves 1 degree a frame

class JointFamilyTest : public GameFixture {
 protected:
  // Give the pose here, before start(), when a component has to take it as its starting angle; a
  // pose set later is overwritten by the stored angles.
  Node* part(const char* name, Vec3 euler = {}) {
    Node* n = scene_->createNode(name);
    n->setLocalEuler(euler);
    return n;
  }
  // A key stays down over all following frames until it is set to false, so one call is enough for
  // a chord held through step(n).
  void hold(Key k, bool down = true) { game_->input().setKey(k, down); }
  void step(int n = 1, float dt = kDt) { frames(n, dt); }

  // An excavator-like rig: arm at 0, plate at 0, limits 0..5.5 (arm) and -2..3 (plate).
  RotatePosB* rigB() {
    // With kDt an arm step is 10 * 0.1 = 1 degree and a plate step 20 * 0.1 = 2 degrees. Z with X
    // or C drives the arm, V with B or N the plate; Det has no keys and no limits in this rig and
    // turns along with the other two.
    Node* m = scene_->createNode("Machine");
    auto* b = m->addComponent<RotatePosB>();
    b->arm = part("Arm");
    b->plate = part("Plate");
    b->Det = part("Det");
    b->armSpeed = 10;
    b->plateSpeed = 20;
    b->minArmAngle = 0, b->maxArmAngle = 5.5f;
    b->minPlateAngle = -2, b->maxPlateAngle = 3;
    b->KeyAB1 = Key::Z, b->KeyFOR1 = Key::X, b->KeyBAK1 = Key::C;
    b->KeyAB2 = Key::V, b->KeyFOR2 = Key::B, b->KeyBAK2 = Key::N;
    return b;
  }
};

TEST_F(JointFamilyTest, RotatePosBStopsAStepShortAndAlternatesWithBothKeysHeld) {
  RotatePosB* b = rigB();
  start();
  hold(Key::Z), hold(Key::X);
  step(7);
  // 5 steps land at 5; the sixth would be 6 > 5.5: refused, no clamp onto 5.5.
  EXPECT_FLOAT_EQ(b->armRot.z, 5);
  // Plate and Det turn back by the arm's step when that step is accepted. Five of the seven frames
  // were, so both stand at -5 and not at -7, although the plate's lower limit is -2.
  EXPECT_FLOAT_EQ(b->plateRot.z, -5);  // the counter-turn is not gated
  EXPECT_FLOAT_EQ(b->DetRot.z, -5);
  hold(Key::C);  // both directions: refused up, so down; then up again; ...
  float seen[4];
  // The back direction gets its turn in a frame where the forward step was refused. From 5, up to
  // 6 is refused and down gives 4; from 4, up to 5 is accepted and down is not tried. Running both
  // would hold the arm at 4 from the second frame on. The two steps down and two up also bring the
  // plate back to -5.
  for (float& s : seen) {
    step();
    s = b->armRot.z;
  }
  EXPECT_FLOAT_EQ(seen[0], 4);
  EXPECT_FLOAT_EQ(seen[1], 5);
  EXPECT_FLOAT_EQ(seen[2], 4);
  EXPECT_FLOAT_EQ(seen[3], 5);
  // The plate is now outside its limits (-5 against -2..3; -3 and -7 lie outside too): both its
  // directions are refused.
  hold(Key::Z, false), hold(Key::X, false), hold(Key::C, false);
  hold(Key::V), hold(Key::B);
  step();
  EXPECT_FLOAT_EQ(b->plateRot.z, -5);
  // B is let go first so that the back direction is tried alone and its refusal does not depend on
  // the forward one.
  hold(Key::B, false), hold(Key::N);
  step();
  EXPECT_FLOAT_EQ(b->plateRot.z, -5);
  // The stored angles and the nodes must agree after refused steps too. They are compared as
  // rotations, since one rotation can be written as different Euler angles.
  EXPECT_LT(Quat::angle(b->arm->localRotation(), Quat::euler(b->armRot)), 0.01f);
  EXPECT_LT(Quat::angle(b->Det->localRotation(), Quat::euler(b->DetRot)), 0.01f);
}

// Det turns the same way as the plate on a plate step, but against the arm on an arm step.
TEST_F(JointFamilyTest, RotatePosBPlateStepsTurnDetAtTheArmsRate) {
  RotatePosB* b = rigB();
  start();
  b->onkovakaldirbuton();
  step();
  EXPECT_FLOAT_EQ(b->plateRot.z, 2);  // plateSpeed
  EXPECT_FLOAT_EQ(b->DetRot.z, 1);    // armSpeed
  EXPECT_FLOAT_EQ(b->armRot.z, 0);
  // Ends the raising before the lowering begins, so that the next frame holds a single request:
  // the plate goes 2 - 2 = 0 and Det 1 - 1 = 0.
  b->onkovakaldirbutondur();
  b->onkovaindirbuton();
  step();
  EXPECT_FLOAT_EQ(b->plateRot.z, 0);
  EXPECT_FLOAT_EQ(b->DetRot.z, 0);
}

TEST_F(JointFamilyTest, RotatePosBOverwritesRotationsGivenFromElsewhere) {
  RotatePosB* b = rigB();
  // Set before start(), so these angles become the plate's stored ones and survive the frames
  // below.
  b->plate->setLocalEuler({10, 20, 1});
  start();
  step();  // no input: the stored angles are still written
  // Set after start(), so it lasts until the next step: the arm's stored angles are still zero and
  // replace the 90 degrees about y.
  b->arm->setLocalEuler({0, 90, 0});
  step();
  EXPECT_LT(Quat::angle(b->arm->localRotation(), Quat::identity()), 0.01f);
  EXPECT_LT(Quat::angle(b->plate->localRotation(), Quat::euler(10, 20, 1)), 0.01f);
}

TEST_F(JointFamilyTest, ButtonsAndChordsOnOneJointAddUpInOneFrame) {
  struct Case {
    const char* name;
    bool button, chord;
    float expected;
  };
  const Case cases[] = {{"button", true, false, 1},
                        {"chord", false, true, 1},
                        {"both", true, true, 2},
                        {"neither", false, false, 0}};
  // Each case gets a fresh game, so no button, key or angle carries over from the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    RotatePosB* b = rigB();
    Node* j = part("Joint");
    auto* a = scene_->createNode("Single")->addComponent<RotatePosA>();
    // Limits this wide keep the clamp out of the result, and the arm's 5.5 leaves room for two
    // steps as well. Both components listen to Z and X, so one chord drives both.
    a->target = j, a->speed = 10, a->minValue = -50, a->maxValue = 50;
    a->myRotAxis = joints::RotAxis::YAxis;
    a->KeyAB = Key::Z, a->KeyFOR = Key::X, a->KeyBAK = Key::C;
    start();
    // Button and chord are separate requests of 10 * 0.1 = 1 degree each. Joining them into a
    // single "move" flag would give 1 in the "both" case, where 2 is expected.
    if (c.button) b->anakolkaldirbuton(), a->ucacbuton();
    hold(Key::Z, c.chord), hold(Key::X, c.chord);
    step();
    EXPECT_FLOAT_EQ(b->armRot.z, c.expected);
    EXPECT_FLOAT_EQ(a->myRotation.y, c.expected);
  }
}

// With limits 30 and -30 left unswapped, the first case would be raised to 30 at once instead of
// reaching 1. With both keys held this joint goes 10 + 1 - 1 = 10 in one frame, unlike RotatePosB,
// which takes one of the two. The last case goes from 60 to 61 and is then cut to 30 in a single
// frame, with no gradual return.
TEST_F(JointFamilyTest, RotatePosASwapsLimitsRunsBothChordsAndReadsItsStart) {
  struct Case {
    const char* name;
    int axis;
    Vec3 start;
    float lo, hi;
    bool forward, back;
    float expected;  // the selected angle after one frame
  };
  const Case cases[] = {
      {"limits reversed, up", 2, {0, 0, 0}, 30, -30, true, false, 1},
      {"both keys: up then down", 0, {10, 0, 0}, -30, 30, true, true, 10},
      {"start read signed below 0", 1, {0, -10, 0}, -30, 0, false, true, -11},
      {"start outside: jumps to the limit", 0, {60, 0, 0}, -30, 30, true, false, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    auto* a = scene_->createNode("Single")->addComponent<RotatePosA>();
    a->target = part("Joint", c.start);
    a->speed = 10, a->minValue = c.lo, a->maxValue = c.hi;
    a->myRotAxis = static_cast<joints::RotAxis>(c.axis);
    a->KeyAB = Key::Z, a->KeyFOR = Key::X, a->KeyBAK = Key::C;
    start();
    hold(Key::Z), hold(Key::X, c.forward), hold(Key::C, c.back);
    step();
    // The start angle is read back from the node's rotation, so a small rounding error is allowed.
    // The pointer can be followed because the axes in the table are all within 0..2.
    EXPECT_NEAR(*joints::axisAngle(a->myRotation, c.axis), c.expected, 1e-3f);
  }
}

TEST_F(JointFamilyTest, AnAxisSelectorOutsideTheThreeTurnsNothing) {
  auto* a = scene_->createNode("Single")->addComponent<RotatePosA>();
  a->target = part("Joint", {5, 6, 7});
  a->speed = 10, a->minValue = -90, a->maxValue = 90;
  // The cast makes a value that names no axis. The button is then held for three frames, and the
  // part must keep all three of its angles.
  a->myRotAxis = static_cast<joints::RotAxis>(3);
  start();
  a->ucacbuton();
  step(3);
  EXPECT_LT(Quat::angle(a->target->localRotation(), Quat::euler(5, 6, 7)), 0.01f);
}

TEST_F(JointFamilyTest, MovePosAndMoveposyeniSlideAlikeAndLandOnTheirEnds) {
  // The second slide is a moveposyeni handled through a MovePos pointer, so one set of calls and
  // checks covers both types.
  MovePos* slides[2] = {scene_->createNode("A")->addComponent<MovePos>(),
                        scene_->createNode("B")->addComponent<moveposyeni>()};
  for (MovePos* m : slides) {
    m->target = part("Slide");
    m->speed = 1, m->forwardPos = {0, 0, 0.25f}, m->rearPos = {0, 0, -1};
    m->KeyAB = Key::Z, m->KeyFOR = Key::X, m->KeyBAK = Key::C;
  }
  start();
  for (MovePos* m : slides) m->birincikoluzaltbuton();
  step(2);
  for (MovePos* m : slides) EXPECT_NEAR(m->target->localPosition().z, 0.2f, 1e-6f);
  // The third frame would reach 0.3 but is cut to 0.25, and the fourth stays there. The comparison
  // is exact because a slide must land on its end, not close to it.
  step(2);
  for (MovePos* m : slides) EXPECT_EQ(m->target->localPosition().z, 0.25f);
  // Button forward and the back chord in one frame: forward lands, back pulls 0.1.
  hold(Key::Z), hold(Key::C);
  // The order shows in the result: forward first stays at 0.25 and back then gives 0.15, while
  // back first would end at 0.25 again.
  step();
  for (MovePos* m : slides) EXPECT_NEAR(m->target->localPosition().z, 0.15f, 1e-6f);
  // With the button released the back chord works alone. From 0.15 to -1 takes 12 frames of 0.1,
  // so the 20 frames also cover waiting at the end.
  for (MovePos* m : slides) m->birincikoluzaltbutondur();
  step(20);
  for (MovePos* m : slides) EXPECT_EQ(m->target->localPosition().z, -1);
}

// One chord drives both parts at the same speed, but each has its own pair of ends, so the shorter
// way is finished first.
TEST_F(JointFamilyTest, MovePos2PartsStartAndStopTogetherEachOnItsOwnEnd) {
  auto* m = scene_->createNode("Lift")->addComponent<MovePos2>();
  m->target = part("Upper");
  m->targetB = part("Lower");
  m->speed = 1;
  m->forwardPos = {0, 1, 0}, m->rearPos = {0, 0, 0};
  m->forwardPosB = {0, 0.35f, 0}, m->rearPosB = {0, 0, 0};
  m->KeyAB = Key::Z, m->KeyFOR = Key::X, m->KeyBAK = Key::C;
  start();
  hold(Key::X);  // the direction key alone does nothing
  step();
  EXPECT_EQ(m->target->localPosition().y, 0);
  EXPECT_EQ(m->targetB->localPosition().y, 0);
  hold(Key::Z);
  step();
  EXPECT_NEAR(m->target->localPosition().y, 0.1f, 1e-6f);
  EXPECT_NEAR(m->targetB->localPosition().y, 0.1f, 1e-6f);
  // Five moving frames in all: the lower part goes 0.1, 0.2, 0.3, 0.35 and waits, while the upper
  // one reaches 0.5.
  step(4);  // B arrives first and waits there
  EXPECT_EQ(m->targetB->localPosition().y, 0.35f);
  EXPECT_NEAR(m->target->localPosition().y, 0.5f, 1e-5f);
  step(10);
  EXPECT_EQ(m->target->localPosition().y, 1);
  EXPECT_EQ(m->targetB->localPosition().y, 0.35f);
}

TEST_F(JointFamilyTest, AFrameTimeOfZeroMovesNothing) {
  RotatePosB* b = rigB();
  auto* m = scene_->createNode("Slide")->addComponent<MovePos>();
  m->target = part("Rod");
  m->speed = 1, m->forwardPos = {0, 0, 1};
  m->uzat = true;
  start();
  b->anakolkaldirbuton(), b->onkovakaldirbuton();
  hold(Key::Z), hold(Key::X);
  // Buttons, chord and uzat all ask for motion, but a step is speed times frame time, which is 0
  // here.
  step(5, 0);
  EXPECT_EQ(b->armRot.z, 0);
  EXPECT_EQ(b->plateRot.z, 0);
  EXPECT_EQ(m->target->localPosition().z, 0);
}

TEST_F(JointFamilyTest, KinematicPFacesItsHalvesAfterEveryMotionOfTheFrame) {
  // The pair comes first in creation order: it must still see the frame's final pose.
  auto* p = scene_->createNode("Piston")->addComponent<KinematicP>();
  Node* arm = part("Arm");
  auto* a = scene_->createNode("Single")->addComponent<RotatePosA>();
  a->target = arm, a->speed = 90, a->minValue = -90, a->maxValue = 90;
  a->myRotAxis = joints::RotAxis::XAxis;
  Node* base = part("Base");
  // The rod hangs on the arm, so turning the arm carries this end of the pair along.
  Node* rod = scene_->createNode("Rod", arm);
  rod->setLocalPosition({0, 0, 2});
  p->Stan_1 = base, p->Stan_2 = rod;
  start();
  a->ucacbuton();
  // The arm turns 90 * 0.1 = 9 degrees a frame, 27 in all. Had the pair been turned before the
  // arm, it would lag 9 degrees behind; a dot product above 0.9999 allows less than one degree.
  step(3);
  const Vec3 along = (rod->position() - base->position()).normalized();
  EXPECT_GT(Vec3::dot(base->forward(), along), 0.9999f);
  EXPECT_LT(Vec3::dot(rod->forward(), along), -0.9999f);
  // Nothing is compared after this: the frame just has to run through with one end null.
  p->Stan_2 = nullptr;  // an end left unset: skipped
  step();
}

}  // namespace
