// The backhoe loader's rear arm, front loader and cab, built in code with round numbers: joints
// turning 10 deg/s, slides 1 unit/s, frames of 0.1 s (one step = 1 degree or 0.1 unit).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/Log.h"
#include "engine/GameFixture.h"
#include "machines/Cabin.h"
#include "machines/FrontArrow.h"
#include "machines/FrontBucket.h"
#include "machines/FrontLift.h"
#include "machines/RearArron.h"
#include "machines/Ticks.h"
#include "platform/audio.h"

namespace {

constexpr float kDt = 0.1f;

// Builds one machine node with a sound and a RearArron that moves two legs and two arrow joints.
// SetUp() does not call start(), so a test can still add components or change fields before the
// first frame.
class BackhoeArmTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // This only quiets the output; the lines are still collected, and the test of the bad axis
    // counts them through Log::lines().
    Log::setEcho(false);
    machine_ = scene_->createNode("Backhoe");
    sound_ = machine_->addComponent<AudioSource>();
    sound_->clip = std::make_shared<AudioClip>();
    // Silent samples give the clip a length, which the checks on isPlaying() and time() need.
    sound_->clip->samples.assign(44100, 0.0f);
    rear_ = machine_->addComponent<RearArron>();
    RearArron& r = *rear_;
    r.targetA_L = part("LegL");
    r.targetB_R = part("LegR");
    r.speed = 1;
    // A leg travels from 0 to -1, ten frames at 0.1 unit a frame.
    r.forwardPos_L = r.forwardPos_R = {0, -1, 0};
    r.KeyAB_L = Key::Z;
    r.KeyFOR_L = Key::X;
    r.KeyBAK_L = Key::C;
    r.KeyAB_R = Key::V;
    r.KeyFOR_R = Key::B;
    r.KeyBAK_R = Key::N;
    r.Arrow1 = part("Arrow1");
    r.KeyAB_Arrow1 = Key::LeftShift;
    r.KeyFOR_Arrow1 = Key::Up;
    r.KeyBAK_Arrow1 = Key::Down;
    r.speedRear_Arrow1 = 10;
    r.minValue_Arrow1 = -30;
    r.maxValue_Arrow1 = 30;
    // No keys are assigned to Arrow2 here; the tests turn it by its buttons alone.
    r.Arrow2 = part("Arrow2");
    r.speedRear_Arrow2 = 10;
    r.minValue_Arrow2 = -60;
    r.maxValue_Arrow2 = 60;
    // Arrow2 turns about Y, so its angle is read from myRotation_Arrow2.y, while Arrow1's is read
    // from x by arrow1().
    r.myRotAxis_Arrow2 = RotAxis_Arrow2::YAxis;
  }
  Node* part(const char* name, Node* parent = nullptr) {
    Node* n = scene_->createNode(name);
    n->setParent(parent ? parent : machine_, false);
    return n;
  }
  void hold(Key k, bool down = true) { game_->input().setKey(k, down); }
  float arrow1() const { return rear_->myRotation_Arrow1.x; }

  Node* machine_ = nullptr;
  AudioSource* sound_ = nullptr;
  RearArron* rear_ = nullptr;
};

TEST_F(BackhoeArmTest, LatchesAndChordsAddUpInOneFrameAndTwoButtonsTurnArrow2TwiceAsFast) {
  // press1 and press2 are button-down methods, with press2 null where one button is enough. The
  // chord is LeftShift with Up, which turns Arrow1 the same way as kepcebirac does.
  struct Case {
    const char* name;
    void (RearArron::*press1)();
    void (RearArron::*press2)();
    bool chord;
    float arrow1, arrow2;  // degrees after one frame
  };
  // A step is 10 deg/s * 0.1 s = 1 degree, and each active source adds its own. Button and chord
  // give 1 + 1 = 2, and opposite buttons give 1 - 1 = 0. Arrow2 has two pairs of buttons with
  // separate latches, so one of each pair gives 2 or -2.
  const Case cases[] = {
      {"one button", &RearArron::kepcebirac, nullptr, false, 1, 0},
      {"button and chord", &RearArron::kepcebirac, nullptr, true, 2, 0},
      {"opposite buttons cancel", &RearArron::kepcebirac, &RearArron::kepcekapats, false, 0, 0},
      {"one Arrow2 button", &RearArron::bombirileriac, nullptr, false, 0, 1},
      {"both Arrow2 pairs", &RearArron::bombirileriac, &RearArron::bomkokac, false, 0, 2},
      {"both Arrow2 back pairs", &RearArron::bombirgeriac, &RearArron::bomkokkapat, false, 0, -2},
  };
  start();
  frames(1, kDt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The arm steps from these stored angles and not from the node's rotation, so clearing them is
    // enough to begin each case at 0.
    rear_->myRotation_Arrow1 = rear_->myRotation_Arrow2 = {};
    std::invoke(c.press1, *rear_);
    if (c.press2) std::invoke(c.press2, *rear_);
    hold(Key::LeftShift, c.chord);
    hold(Key::Up, c.chord);
    // Set back to 1 so that a pitch of 1.14 after the frame can only come from this case.
    sound_->pitch = 1;
    frames(1, kDt);
    EXPECT_NEAR(arrow1(), c.arrow1, 1e-4f);
    EXPECT_NEAR(rear_->myRotation_Arrow2.y, c.arrow2, 1e-4f);
    // Buttons never touch the sound; the chord does.
    EXPECT_FLOAT_EQ(sound_->pitch, c.chord ? 1.14f : 1.0f);
    using Release = void (RearArron::*)();
    // A latch stays down until its own release method runs. All six are released whatever the case
    // pressed, or a button would go on turning the arm in the next case.
    for (Release release :
         {&RearArron::kepcebiracdur, &RearArron::kepcekapatdur, &RearArron::bombirileriacdur,
          &RearArron::bombacdur, &RearArron::bombirgeriacdur, &RearArron::bombkokkapatdur})
      std::invoke(release, *rear_);
    hold(Key::LeftShift, false);
    hold(Key::Up, false);
    // Lets the arm see the chord's keys go up before the next case sets its angles and pitch.
    frames(1, kDt);
  }
}

TEST_F(BackhoeArmTest, OnlyTheLeftLegsForwardChordRestartsTheSound) {
  start();
  frames(1, kDt);
  // Silences whatever is already playing, so that isPlaying() below tells of a new start.
  sound_->stop();
  hold(Key::V);
  hold(Key::B);  // right leg forward
  frames(3, kDt);
  EXPECT_FALSE(sound_->isPlaying());
  hold(Key::V, false);
  hold(Key::B, false);
  hold(Key::Z);
  hold(Key::X);  // left leg forward
  frames(1, kDt);
  EXPECT_TRUE(sound_->isPlaying());
  frames(5, kDt);
  EXPECT_LT(sound_->time(), 2 * kDt);  // started again every frame, never far in
  EXPECT_FLOAT_EQ(sound_->pitch, 1.14f);
}

TEST_F(BackhoeArmTest, AFrameTimeOfZeroMovesNothingButTheChordStillSetsThePitch) {
  start();
  frames(1, kDt);
  // This one button latches both legs towards their forward positions; no leg key is held in this
  // test.
  rear_->arkakaldirbuton();
  hold(Key::LeftShift);
  hold(Key::Up);
  // The leg button is latched and the Arrow1 chord is held, so both would move if a step did not
  // scale with the frame time. The pitch depends on the chord alone.
  frames(3, 0);
  EXPECT_EQ(arrow1(), 0);
  EXPECT_EQ(rear_->targetA_L->localPosition().y, 0);
  EXPECT_FLOAT_EQ(sound_->pitch, 1.14f);
  // 20 frames would carry a leg 2 units, twice its travel. The exact comparison with -1 requires
  // the last step to land on the end instead of passing it.
  frames(20, kDt);  // the legs land on their end and stay, no jitter
  EXPECT_EQ(rear_->targetA_L->localPosition().y, -1);
  EXPECT_EQ(rear_->targetB_R->localPosition().y, -1);
}

TEST_F(BackhoeArmTest, StartAnglesOutsideTheLimitsJumpToTheNearerOneOnTheFirstStep) {
  struct Case {
    const char* name;
    float startX;
    void (RearArron::*press)();
    float after;
  };
  // The limits are -30 and 30, and the clamp follows the step: 50 + 1 and 50 - 1 both end at 30,
  // where clamping first would give 29 for the second. 340 is read as 340 - 360 = -20, which is
  // inside, and steps to -19. 300 would read as -60, also outside, so it stays 300 and its step
  // clamps to 30.
  const Case cases[] = {
      {"above max, turning up", 50, &RearArron::kepcebirac, 30},
      {"above max, turning down", 50, &RearArron::kepcekapats, 30},
      {"reported 340 reads -20 inside", 340, &RearArron::kepcebirac, -19},
      {"reported 300 (-60 is outside too) stays 300", 300, &RearArron::kepcebirac, 30},
  };
  start();
  frames(1, kDt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rear_->Arrow1->setLocalEuler({c.startX, 0, 0});
    // onStart() takes the node's angle into myRotation_Arrow1. It is called by hand because the
    // scene has already started before the loop.
    rear_->onStart();
    std::invoke(c.press, *rear_);
    frames(1, kDt);
    rear_->kepcebiracdur();
    rear_->kepcekapatdur();
    EXPECT_NEAR(arrow1(), c.after, 1e-3f);
  }
}

TEST_F(BackhoeArmTest, AnAxisOutsideTheRangeTurnsNothingRewritesTheRotationAndLogsOnce) {
  start();
  frames(1, kDt);
  // With no matching axis the button's step goes into no component, so the stored angle stays
  // zero. The rotation is still written from it, which wipes out the 45 degrees put on the node
  // below.
  rear_->myRotAxis_Arrow1 = static_cast<RotAxis_Arrow1>(5);
  rear_->Arrow1->setLocalEuler({0, 45, 0});
  rear_->kepcebirac();
  frames(3, kDt);
  EXPECT_EQ(rear_->myRotation_Arrow1.x, 0);
  EXPECT_LT(Quat::angle(rear_->Arrow1->localRotation(), Quat::identity()), 1e-3f);
  // Other messages may be in the log, so only this one is counted. Three frames ran, and a message
  // written on each of them would give 3.
  int lines = 0;
  for (const std::string& l : Log::lines()) lines += l.find("myRotAxis_Arrow1 is 5") != l.npos;
  EXPECT_EQ(lines, 1);
}

// A behaviour made after the arm that moves a piston's far end in its frame: the pair must face
// each other anyway, so the pistons turn after every frame update.
struct LateMover : Behaviour {
  Node* what = nullptr;
  void onFrame() override { what->setPosition(what->position() + Vec3{0, 1, 0}); }
};

TEST_F(BackhoeArmTest, PistonsFaceEachOtherAfterEveryFrameUpdate) {
  Node* end1 = part("Piston1F");
  Node* end2 = part("Piston2F", rear_->Arrow2.get());
  // Keeps the two ends apart, so the direction between them is defined from the first frame.
  end2->setLocalPosition({0, 0, 2});
  rear_->Piston1F = end1;
  rear_->Piston2F = end2;
  scene_->createNode("Late")->addComponent<LateMover>()->what = end2;
  start();
  // Three frames lift the far end to (0, 3, 2) as seen from the near end. A piston aimed before
  // the last lift would still point along (0, 2, 2), a dot product of about 0.98, and fail the
  // checks below.
  frames(3, kDt);
  const Vec3 along = (end2->position() - end1->position()).normalized();
  EXPECT_GT(Vec3::dot(end1->forward(), along), 0.9999f);
  EXPECT_LT(Vec3::dot(end2->forward(), along), -0.9999f);
}

TEST_F(BackhoeArmTest, TicksAndTheFrontPiecesClampAndRaiseTheArmsSound) {
  Ticks* ticks = machine_->addComponent<Ticks>();
  ticks->target_Ticks = part("Ticks");
  ticks->KeyAB = Key::T;
  ticks->KeyFOR = Key::Y;
  ticks->speed = 10;
  ticks->maxValue = 2.5f;
  ticks->myRotAxis = joints::RotAxis::ZAxis;
  // Ticks, the bucket and the lift are all wired to the arm and not to a sound of their own, so
  // they share the one pitch on the machine's node.
  ticks->soundR = rear_;
  FrontBucket* bucket = machine_->addComponent<FrontBucket>();
  bucket->target = part("Bucket");
  bucket->KeyAB = Key::T;
  bucket->KeyBAK = Key::U;
  bucket->speed = 10;
  bucket->minValue = -1.5f;
  bucket->soundT = rear_;
  FrontLift* lift = machine_->addComponent<FrontLift>();
  lift->targetA_L = part("LiftL");
  lift->targetB_R = part("LiftR");
  lift->speed = 1;
  lift->KeyAB_L = Key::T;
  lift->KeyFOR_L = Key::Y;
  lift->forwardPos_L = {0, 0.25f, 0};
  lift->soundG = rear_;
  start();
  frames(1, kDt);
  // T is the first key of all three chords. Y completes those of Ticks and the lift, and U
  // completes the bucket's, so letting go of Y alone leaves one chord held.
  hold(Key::T);
  hold(Key::Y);
  hold(Key::U);
  // Five frames ask for 5 degrees, -5 degrees and 0.5 unit. Each joint is cut to its limit
  // exactly, at 2.5, -1.5 and 0.25; the lift's right side has no keys assigned and stays at 0.
  frames(5, kDt);
  EXPECT_EQ(ticks->myRotation.z, 2.5f);
  EXPECT_EQ(bucket->myRotation.x, -1.5f);
  EXPECT_EQ(lift->targetA_L->localPosition().y, 0.25f);
  EXPECT_EQ(lift->targetB_R->localPosition().y, 0);
  EXPECT_FLOAT_EQ(sound_->pitch, 1.14f);
  hold(Key::Y, false);  // the lift, polled after the bucket, sees Y go up
  frames(1, kDt);
  // A release sets the pitch to 1 without regard to other chords still held, so the last piece to
  // write in a frame decides. The bucket raises it again on the next frame.
  EXPECT_FLOAT_EQ(sound_->pitch, 1.0f);
  frames(1, kDt);
  EXPECT_FLOAT_EQ(sound_->pitch, 1.14f);  // the bucket's chord still held
  hold(Key::T, false);
  hold(Key::U, false);
  frames(1, kDt);
  EXPECT_FLOAT_EQ(sound_->pitch, 1.0f);
  // Keyboard only: neither has a hold button to wire.
  for (const TypeDesc* d :
       {TypeRegistry::get().of<FrontBucket>(), TypeRegistry::get().of<FrontLift>()})
    for (const MethodDesc& m : d->methods) EXPECT_EQ(m.name.rfind("Front", 0), 0u) << m.name;
}

// Adds a loader with its own sound, so pitch checks here must read loaderSound_ and not sound_.
// The plate is a child of the arm: turning it by -1 when the arm turns by 1 keeps its facing
// relative to the loader.
class FrontArrowTest : public BackhoeArmTest {
 protected:
  void SetUp() override {
    BackhoeArmTest::SetUp();
    loader_ = scene_->createNode("Loader");
    loaderSound_ = loader_->addComponent<AudioSource>();
    front_ = loader_->addComponent<FrontArrow>();
    FrontArrow& f = *front_;
    f.arm = part("Arm", loader_);
    f.plate = part("Plate", f.arm.get());
    f.Det = part("Det", f.arm.get());
    f.arm->setLocalEuler({20, 0, 0});  // the start rule puts it back at zero
    f.Det->setLocalEuler({0, 30, 0});
    f.KeyAB1 = Key::LeftShift;
    f.KeyFOR1 = Key::Up;
    f.KeyBAK1 = Key::Down;
    f.KeyAB2 = Key::LeftControl;
    f.KeyFOR2 = Key::Right;
    f.KeyBAK2 = Key::Left;
    f.armSpeed = 10;
    f.plateSpeed = 10;
    f.minArmAngle = 0;
    f.maxArmAngle = 2.5f;
    f.minPlateAngle = -1;
    f.maxPlateAngle = 1;
  }
  Node* loader_ = nullptr;
  AudioSource* loaderSound_ = nullptr;
  FrontArrow* front_ = nullptr;
};

TEST_F(FrontArrowTest, StepsRefuseShortOfALimitAndBothKeysAlternate) {
  start();
  frames(1, kDt);
  EXPECT_LT(Quat::angle(front_->arm->localRotation(), Quat::identity()), 1e-3f);
  // Det keeps its starting turn, read into DetRot, while the arm's 20 degrees are dropped.
  EXPECT_NEAR(front_->DetRot.y, 30, 1e-3f);
  // With both direction keys down the increase is tried first, and the decrease runs only when the
  // increase is refused. The two do not cancel as opposite buttons do on RearArron.
  hold(Key::LeftShift);
  hold(Key::Up);
  hold(Key::Down);
  const float expected[] = {1, 2, 1, 2, 1};  // 3 would cross 2.5: the decrease runs instead
  for (float e : expected) {
    frames(1, kDt);
    EXPECT_NEAR(front_->armRot.x, e, 1e-4f);
    EXPECT_NEAR(front_->plateRot.x, -e, 1e-4f);  // the counter-turn, unlimited
    EXPECT_NEAR(front_->DetRot.x, -e, 1e-4f);
  }
  EXPECT_FLOAT_EQ(loaderSound_->pitch, 1.14f);
}

TEST_F(FrontArrowTest, PlateOutsideItsLimitsRefusesBothWaysAndReversedLimitsAreOrdered) {
  // Taken as entered, no angle could be both at least 1 and at most -1, and the last step of this
  // test would be refused.
  front_->minPlateAngle = 1;  // entered the wrong way round
  front_->maxPlateAngle = -1;
  start();
  frames(1, kDt);
  front_->butononkovakaldir();  // arm up two steps: the plate goes to -2
  frames(2, kDt);
  front_->butononkovakaldirdur();
  EXPECT_NEAR(front_->plateRot.x, -2, 1e-4f);
  // A step is judged by where it lands, within -1 to 1. From -2, Left would go to -3 and is
  // refused, not pulled back to the limit; Right reaches -1, and the limit itself counts as
  // inside.
  hold(Key::LeftControl);
  hold(Key::Left);
  frames(1, kDt);
  EXPECT_NEAR(front_->plateRot.x, -2, 1e-4f);
  hold(Key::Left, false);
  hold(Key::Right);
  frames(1, kDt);
  EXPECT_NEAR(front_->plateRot.x, -1, 1e-4f);  // a step landing inside is taken
}

TEST_F(FrontArrowTest, AButtonReleaseKeepsThePitchUntilADirectionKeyIsReleased) {
  start();
  frames(1, kDt);
  loaderSound_->pitch = 1;
  // A loader button raises the pitch, unlike the rear arm's buttons. Its release method stops the
  // movement but leaves the pitch raised.
  front_->indirbuton();
  frames(1, kDt);
  front_->indirbutondur();
  frames(2, kDt);
  EXPECT_FLOAT_EQ(loaderSound_->pitch, 1.14f);
  hold(Key::Down);  // a direction key alone moves nothing
  frames(1, kDt);
  hold(Key::Down, false);
  frames(1, kDt);
  EXPECT_FLOAT_EQ(loaderSound_->pitch, 1.0f);
}

TEST_F(FrontArrowTest, WithNoInputTheArmPlateAndDetAreRewrittenEveryFrame) {
  start();
  frames(1, kDt);
  // Poses set on the nodes from outside last until the next frame, which writes armRot, plateRot
  // and DetRot over them. To move a joint, change those fields.
  front_->plate->setLocalEuler({0, 0, 40});
  front_->arm->setLocalEuler({10, 0, 0});
  frames(1, kDt);
  EXPECT_LT(Quat::angle(front_->plate->localRotation(), Quat::identity()), 1e-3f);
  EXPECT_LT(Quat::angle(front_->arm->localRotation(), Quat::identity()), 1e-3f);
  EXPECT_LT(Quat::angle(front_->Det->localRotation(), Quat::euler(0, 30, 0)), 1e-3f);
}

class CabinTest : public BackhoeArmTest {};

TEST_F(CabinTest, EveryToggleSoundsOnceAndTwoTogglesReturnExactlyToTheStart) {
  Node* cab = scene_->createNode("Cab");
  AudioSource* sound = cab->addComponent<AudioSource>();
  Cabin* cabin = cab->addComponent<Cabin>();
  cabin->doorS = std::make_shared<AudioClip>();
  cabin->doorS->name = "door";
  // Member pointers let one loop check the four parts, each with its node, key, swing angle and
  // target rotation in the cabin. Every part gets a different key, so a press toggles only one.
  struct Part {
    Ref<Node> Cabin::*node;
    Key Cabin::*key;
    float Cabin::*angle;
    Quat Cabin::*target;
    Key k;
  };
  using C = Cabin;
  const Part parts[] = {
      {&C::Door_Left, &C::keyLeftDoor, &C::angelFB_LeftDoor, &C::tRotationLeft_Door, Key::J},
      {&C::Door_Right, &C::keyRightDoor, &C::angelFB_RightDoor, &C::tRotationRight_Door, Key::K},
      {&C::Window_Left, &C::keyLeftWindow, &C::angelFB_LeftWindow, &C::tRotationLeft_Window,
       Key::L},
      {&C::Window_Right, &C::keyRightWindow, &C::angelFB_RightWindow, &C::tRotationRight_Window,
       Key::M}};
  for (const Part& p : parts) {
    Node* n = part("Part", cab);
    // A start pose other than zero tells a return to the start apart from a return to no rotation.
    n->setLocalEuler({0, 17, 0});
    cabin->*p.node = n;
    cabin->*p.key = p.k;
    cabin->*p.angle = 70;
  }
  start();
  frames(1, kDt);
  size_t shots = 0;
  for (const Part& p : parts) {
    Node* n = (cabin->*p.node).get();
    const Quat startPose = n->localRotation();
    hold(p.k);
    frames(1, kDt);
    hold(p.k, false);
    frames(2, kDt);  // part-way through the swing
    EXPECT_GT(Quat::angle(n->localRotation(), startPose), 1);
    // The second press comes while the part is still swinging, yet its target must be the start
    // pose and not the pose of that moment.
    hold(p.k);
    frames(1, kDt);
    hold(p.k, false);
    frames(200, kDt);
    // Two presses make two shots. The list keeps those of the earlier parts, so the expected
    // number grows across the loop.
    shots += 2;
    ASSERT_EQ(sound->oneShots().size(), shots);
    EXPECT_EQ(sound->oneShots().back().volume, 0.7f);
    EXPECT_EQ(sound->oneShots().back().clip, "door");
    EXPECT_LT(Quat::angle(n->localRotation(), startPose), 1e-2f);
    // Turning by 70 degrees and back by -70 could leave rounding in the quaternion, so exact
    // equality requires the start pose itself as the target.
    const Quat target = cabin->*p.target;  // bit for bit, not merely close
    EXPECT_TRUE(target.x == startPose.x && target.y == startPose.y && target.z == startPose.z &&
                target.w == startPose.w);
  }
}

}  // namespace
