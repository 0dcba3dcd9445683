// Hook order, time, routines and destruction in the runtime's frame loop.
#include <string>
#include <vector>

#include "core/Time.h"
#include "engine/GameFixture.h"

namespace {
// One log shared by all recorders, so it shows the order of hooks across nodes and not just within
// one. Tests clear it between phases to compare a single phase.
std::vector<std::string> gEvents;

class Recorder : public Behaviour {
 public:
  // Set after addComponent returns, so a hook that runs during the adding logs an event without a
  // name.
  std::string id;
  // Both are filled from Time::deltaTime(), which reads the fixed step inside onPhysicsStep and
  // the frame's time inside onFrame.
  std::vector<float> stepDts, frameDts;
  void onCreate() override { gEvents.push_back(id + ".create"); }
  void onStart() override { gEvents.push_back(id + ".start"); }
  void onPhysicsStep() override {
    gEvents.push_back(id + ".step");
    stepDts.push_back(Time::deltaTime());
  }
  void onFrame() override {
    gEvents.push_back(id + ".frame");
    frameDts.push_back(Time::deltaTime());
  }
  void onAfterFrame() override { gEvents.push_back(id + ".after"); }
  void onDestroy() override { gEvents.push_back(id + ".destroy"); }
};

class Waiter : public Behaviour {
 public:
  std::vector<std::string> marks;
  // Each mark is pushed right after a wait ends, so the length of `marks` tells which wait the
  // routine is in.
  Routine waitTwice() {
    marks.push_back("begin");
    co_await WaitSeconds{0.5f};
    marks.push_back("half");
    co_await WaitFrame{};
    marks.push_back("frame");
    co_await WaitSeconds{0.5f};
    marks.push_back("end");
  }
  // Marks before it waits, so starting it adds a tick at once, without a frame.
  Routine forever() {
    for (;;) {
      marks.push_back("tick");
      co_await WaitSeconds{0.1f};
    }
  }
};

Recorder* addRecorder(Node* n, std::string id) {
  auto* r = n->addComponent<Recorder>();
  r->id = std::move(id);
  return r;
}
}  // namespace

class SceneLoopTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    gEvents.clear();
  }
};

TEST_F(SceneLoopTest, HooksRunInCreationOrderAroundPhysicsSteps) {
  Node* a = scene_->createNode("A");
  Node* b = scene_->createNode("B", a);
  addRecorder(a, "a");
  addRecorder(b, "b");
  start();
  // start() creates the behaviours but doesn't start them: onStart comes at the top of the first
  // frame, ahead of its physics steps.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"a.create", "b.create"}));
  gEvents.clear();
  frames(1, 0.045f);  // two physics steps (0.04), 0.005 carried over
  EXPECT_EQ(gEvents,
            (std::vector<std::string>{"a.start", "b.start", "a.step", "b.step", "a.step", "b.step",
                                      "a.frame", "b.frame", "a.after", "b.after"}));
  gEvents.clear();
  frames(1, 0.015f);  // 0.02 accumulated: one step
  // Without the 0.005 s carried over, 0.015 s would be short of a step and the count would be 0.
  EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "a.step"), 1);
}

TEST_F(SceneLoopTest, FrameTimeIsUncappedWhilePhysicsCatchUpIsBounded) {
  Recorder* r = addRecorder(scene_->createNode("A"), "a");
  start();
  // Uncapped, 0.4 s would need 20 steps. The limit of 1/3 s holds 16 whole ones, while onFrame
  // still sees the full 0.4.
  frames(1, 0.4f);
  ASSERT_EQ(r->frameDts.size(), 1u);
  EXPECT_FLOAT_EQ(r->frameDts[0], 0.4f);
  // At most 1/3 s of steps: 16 steps of 0.02, each reading the step time.
  EXPECT_EQ(r->stepDts.size(), 16u);
  for (float dt : r->stepDts) EXPECT_FLOAT_EQ(dt, 0.02f);
}

TEST_F(SceneLoopTest, DisabledBehavioursAndInactiveNodesGetNoHooks) {
  Node* a = scene_->createNode("A");
  Recorder* off = addRecorder(a, "off");
  off->setEnabled(false);
  Node* hidden = scene_->createNode("H");
  hidden->setActive(false);
  addRecorder(hidden, "hidden");
  start();
  frames(2);
  // A disabled behaviour is still created; an inactive node's is not, until it is shown.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"off.create"}));
  gEvents.clear();
  hidden->setActive(true);
  off->setEnabled(true);
  // The two frames before took 0.033 s: one step, with 0.013 left. Adding 0.02 makes 0.033 again,
  // so exactly one step runs.
  frames(1, 0.02f);
  // hidden.create comes first because showing the node creates its behaviour. The starts then
  // follow creation order, in which `off` is the older.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"hidden.create", "off.start", "hidden.start",
                                               "off.step", "hidden.step", "off.frame",
                                               "hidden.frame", "off.after", "hidden.after"}));
}

TEST_F(SceneLoopTest, TimeScaleZeroFreezesStepsAndWaitsButNotFrames) {
  Recorder* r = addRecorder(scene_->createNode("A"), "a");
  auto* w = scene_->find("A")->addComponent<Waiter>();
  start();
  w->startRoutine("wait", w->waitTwice());
  EXPECT_EQ(w->marks, (std::vector<std::string>{"begin"}));  // runs at once to its first wait
  game_->setTimeScale(0);
  size_t steps = r->stepDts.size();
  frames(120);
  EXPECT_EQ(r->stepDts.size(), steps);
  // onFrame keeps running at time scale zero, once in each of the 120 frames; physics steps and
  // the routine's wait stand still.
  EXPECT_EQ(r->frameDts.size(), 120u);
  EXPECT_EQ(w->marks.size(), 1u);
  game_->setTimeScale(1);
  frames(29);  // 0.483 s
  EXPECT_EQ(w->marks.size(), 1u);
  for (int i = 0; i < 2 && w->marks.size() < 2; ++i) frames(1);  // 0.5 s lands on frame 30 or 31
  EXPECT_EQ(w->marks, (std::vector<std::string>{"begin", "half"}));
  // WaitFrame takes one frame whatever its length, so a single frame is enough to pass it.
  frames(1);
  EXPECT_EQ(w->marks.back(), "frame");
  // 40 frames are about 0.67 s, well past the last wait of 0.5 s. Once its body has ended, the
  // routine no longer counts as running under its name.
  frames(40);
  EXPECT_EQ(w->marks.back(), "end");
  EXPECT_FALSE(w->isRoutineRunning("wait"));
}

TEST_F(SceneLoopTest, RoutinesStartAndStopByName) {
  auto* w = scene_->createNode("A")->addComponent<Waiter>();
  start();
  w->startRoutine("tick", w->forever());
  w->startRoutine("tick", w->forever());  // already running under that name: ignored
  // A single tick: the second call made a routine object, but its body never ran.
  EXPECT_EQ(w->marks.size(), 1u);
  frames(13, 0.1f);
  size_t ticks = w->marks.size();
  // 13 frames of 0.1 s would ideally add 13 ticks to the first one. The lower bound leaves room
  // for waits that rounding pushes into the next frame.
  EXPECT_GE(ticks, 12u);
  w->stopRoutine("tick");
  frames(10, 0.1f);
  EXPECT_EQ(w->marks.size(), ticks);
  EXPECT_FALSE(w->isRoutineRunning("tick"));
  // A routine dies with its node going inactive.
  w->startRoutine("tick", w->forever());
  scene_->find("A")->setActive(false);
  frames(5, 0.1f);
  // The one extra tick is from the restart itself, which runs to its first wait before the node
  // goes inactive.
  EXPECT_EQ(w->marks.size(), ticks + 1);
}

TEST_F(SceneLoopTest, DestroyedReferencesReadGoneAndDelayedDestroyWaitsGameTime) {
  Node* a = scene_->createNode("A");
  Node* child = scene_->createNode("Child", a);
  Recorder* r = addRecorder(child, "child");
  Ref<Node> refA(a), refChild(child);
  Ref<Recorder> refR(r);
  Node* b = scene_->createNode("B");
  Ref<Node> refB(b);
  start();
  frames(1);
  scene_->destroy(a);
  // Destroying a node takes its children and their components along, and the references read empty
  // at once, before another frame runs. The child's onDestroy has run by then too.
  EXPECT_FALSE(refA);
  EXPECT_FALSE(refChild);
  EXPECT_FALSE(refR);
  EXPECT_EQ(gEvents.back(), "child.destroy");
  scene_->destroy(a);  // harmless
  EXPECT_EQ(scene_->find("A"), nullptr);
  frames(1);

  scene_->destroy(b, 1.0f);
  game_->setTimeScale(0);
  // Two seconds of frames at scale zero use up none of the delay of 1 s. The 61 frames at normal
  // speed are 1.017 s, just past it.
  frames(120);
  EXPECT_TRUE(refB);
  game_->setTimeScale(1);
  frames(61);
  EXPECT_FALSE(refB);
}

TEST_F(SceneLoopTest, ComponentsAddedWhileRunningComeAfterAndRemovalStopsHooks) {
  Node* a = scene_->createNode("A");
  addRecorder(a, "first");
  start();
  frames(1);
  Recorder* late = addRecorder(scene_->createNode("B"), "late");  // created at once, id set after
  gEvents.clear();
  frames(1, 0.02f);
  // Started at the top of the next frame, so it takes part in that frame's step too.
  EXPECT_EQ(gEvents,
            (std::vector<std::string>{"late.start", "first.step", "late.step", "first.frame",
                                      "late.frame", "first.after", "late.after"}));
  // Removes the component alone, not its node. Its onDestroy runs within this call, so the clear
  // below drops that event and the next frame must show nothing of `late`.
  scene_->destroy(late);
  gEvents.clear();
  frames(1, 0.02f);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"first.step", "first.frame", "first.after"}));
}
