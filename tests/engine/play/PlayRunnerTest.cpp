// The play runner on a small scene: its input steps, pointers, checks, trace, and its error and
// failure reports; then the cranesim program itself.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "core/Time.h"
#include "engine/play/PlayRunner.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/scene.h"

// Counts what the input layer reports for one key and the axes, frame by frame.
class PlayInputProbe : public Behaviour {
 public:
  // `E` is the key that the scripts below tap, hold and release. The three counters keep growing
  // through a script, so later expectations include what earlier steps added.
  Key key = Key::E;
  int heldFrames = 0, downs = 0, ups = 0;
  float mouseX = 0, scroll = 0, vertical = 0, delta = 0;
  // `held`, `wentDown` and `wentUp` add one for a frame in which they are true and zero otherwise.
  // The axes and the delta are overwritten instead, so an expectation reads the value of the
  // latest frame: mouseX shows 12 after the frame with the mouse step and 0 after the next one.
  void onFrame() override {
    const Input& in = Input::get();
    heldFrames += in.held(key);
    downs += in.wentDown(key);
    ups += in.wentUp(key);
    mouseX = in.axis("Mouse X");
    scroll = in.axis("Mouse ScrollWheel");
    vertical = in.axis("Vertical");
    delta = Time::deltaTime();
  }
  // The strings are the names that `field:` in a script looks up, so renaming one here means
  // changing the scripts that check it.
  static void describe(TypeInfo<PlayInputProbe>& t) {
    t.field("key", &PlayInputProbe::key);
    t.field("heldFrames", &PlayInputProbe::heldFrames);
    t.field("downs", &PlayInputProbe::downs);
    t.field("ups", &PlayInputProbe::ups);
    t.field("mouseX", &PlayInputProbe::mouseX);
    t.field("scroll", &PlayInputProbe::scroll);
    t.field("vertical", &PlayInputProbe::vertical);
    t.field("delta", &PlayInputProbe::delta);
  }
};
REGISTER_COMPONENT(PlayInputProbe)

// Counts the pointer hooks of its element.
class PlayPointerProbe : public Behaviour {
 public:
  // downX and upX keep the position of the last event, while draggedX is a running sum of deltas.
  // Nothing resets any of them, so a second drag in the same script counts on from the first.
  int downs = 0, begins = 0, drags = 0, ups = 0;
  float downX = 0, draggedX = 0, upX = 0;
  void onPointerDown(const PointerEvent& e) override {
    ++downs;
    downX = e.position.x;
  }
  void onBeginDrag(const PointerEvent&) override { ++begins; }
  // Adding up the deltas proves that the moves cover the whole distance: a drag from x 600 to 700
  // must add up to 100 however many frames it is split over.
  void onDrag(const PointerEvent& e) override {
    ++drags;
    draggedX += e.delta.x;
  }
  void onPointerUp(const PointerEvent& e) override {
    ++ups;
    upX = e.position.x;
  }
  static void describe(TypeInfo<PlayPointerProbe>& t) {
    t.field("downs", &PlayPointerProbe::downs);
    t.field("begins", &PlayPointerProbe::begins);
    t.field("drags", &PlayPointerProbe::drags);
    t.field("ups", &PlayPointerProbe::ups);
    t.field("downX", &PlayPointerProbe::downX);
    t.field("draggedX", &PlayPointerProbe::draggedX);
    t.field("upX", &PlayPointerProbe::upX);
  }
};
REGISTER_COMPONENT(PlayPointerProbe)

// Steps its node sideways by a seeded random amount every physics step.
class PlayWanderer : public Behaviour {
 public:
  // The draw comes from the scene's own generator, not from a global one, so the seed in
  // PlayOptions decides the path. The hash and trace tests rely on this to see equal runs for
  // equal seeds and different runs for different ones.
  void onPhysicsStep() override {
    node().translate({scene().randomRange(-1.0f, 1.0f), 0, 0}, Space::World);
  }
  static void describe(TypeInfo<PlayWanderer>&) {}
};
REGISTER_COMPONENT(PlayWanderer)

namespace {
namespace fs = std::filesystem;
const std::string kFixtures = CRANESIM_SOURCE_DIR "/tests/engine/play/fixtures";
// Inline scripts are named as if they sat beside the fixture scene.
const std::string kScript = kFixtures + "/case.yaml";

// The frame count stays 0 when the script does not parse, because no runner is made then. `play`
// sets the status on both of its paths.
struct Outcome {
  int status = -1;
  std::string out;
  long frames = 0;
};

// Parses the script text and, if that works, runs it to its end or its first failure. Parse errors
// and the runner's own output go into the same stream, so a test can search `out` without knowing
// which stage refused a step. The options are a copy: the three settings forced here do not reach
// the caller, while the seed and trace path it chose are kept.
Outcome play(const std::string& text, PlayOptions options = {}) {
  options.assetsDir = CRANESIM_SOURCE_DIR "/assets";
  options.echoLog = false;
  options.progressEvery = 0;
  Outcome o;
  std::ostringstream out;
  PlayScript script;
  LoadErrors errors;
  // No file is read for the script itself. The name is what error messages start with, and the
  // tests build their expected text from the same constant.
  if (!parsePlayScript(text, kScript, script, errors)) {
    for (auto& e : errors) out << e.text() << "\n";
    // A script that fails to parse gets the status the runner uses for an invalid step, so the
    // invalid cases below need one check for both.
    o.status = PlayRunner::kInvalid;
  } else {
    PlayRunner runner(script, options, out);
    o.status = runner.run();
    o.frames = runner.framesRun();
  }
  o.out = out.str();
  return o;
}

// The process id keeps test processes that run at the same time from sharing a file; the name
// separates files within one process.
std::string tempPath(const std::string& name) {
  return (fs::temp_directory_path() /
          ("cranesim-playtest-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

// Binary mode keeps line ends as they were written, so traces compare byte for byte. A file that
// cannot be opened reads as an empty string.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// A tap is down in one frame and up in the next, which gives one held frame. Holding `E` for three
// more frames makes heldFrames 1 + 3 = 4, and the release brings ups to 2. Mouse movement and
// scroll last for one frame, but a scripted axis stays until it is set to null. The frame time set
// at the end must arrive unchanged as the game's delta.
TEST(PlayRunnerTest, InputStepsReachTheGameOnTheFramesTheyName) {
  Outcome o = play(R"(scene: probe.yaml
steps:
  - tap: E
  - frames: 1
  - expect: {object: Probe, field: downs, equals: 1}
  - expect: {object: Probe, field: ups, equals: 0}
  - frames: 1
  - expect: {object: Probe, field: ups, equals: 1}
  - expect: {object: Probe, field: heldFrames, equals: 1}
  - hold: [E, LeftShift]
  - frames: 3
  - release: E
  - frames: 2
  - expect: {object: Probe, field: heldFrames, equals: 4}
  - expect: {object: Probe, field: ups, equals: 2}
  - mouse: {dx: 12, dy: -3}
  - scroll: 1
  - frames: 1
  - expect: {object: Probe, field: mouseX, equals: 12}
  - expect: {object: Probe, field: scroll, equals: 1}
  - frames: 1
  - expect: {object: Probe, field: mouseX, equals: 0}
  - axis: {Vertical: -1}
  - frames: 1
  - expect: {object: Probe, field: vertical, equals: -1}
  - axis: {Vertical: null}
  - frames: 1
  - expect: {object: Probe, field: vertical, equals: 0}
  - frame_time: 0.4
  - frames: 1
  - expect: {object: Probe, field: delta, equals: 0.4}
)");
  EXPECT_EQ(o.status, 0) << o.out;
}

// With both buttons held the two turns cancel, so the angle stays 0 after the first frame. In the
// second frame only the left one is held: at the turner's speed of 90 degrees a second, one frame
// of 1/60 s turns 1.5 degrees, and 360 - 1.5 = 358.5. The label shows this rounded to 359. Letting
// go with pointer 1 must not release the element that the default pointer holds.
TEST(PlayRunnerTest, SeveralPointersHoldTheirOwnElements) {
  Outcome o = play(R"(scene: probe.yaml
steps:
  - press: Canvas/Left
  - press: {element: Canvas/Right, pointer: 1}
  - frames: 1
  - expect: {object: Turner, field: turnLeftHeld, equals: true}
  - expect: {object: Turner, field: turnRightHeld, equals: true}
  - expect: {object: Turntable, property: localEuler.y, equals: 0}
  - unpress: {element: Canvas/Right, pointer: 1}
  - frames: 1
  - expect: {object: Turner, field: turnLeftHeld, equals: true}
  - expect: {object: Turner, field: turnRightHeld, equals: false}
  - unpress: Canvas/Left
  - frames: 1
  - expect: {object: Turner, field: turnLeftHeld, equals: false}
  - expect: {object: Turntable, property: localEuler.y, near: 358.5, tol: 0.001}
  - expect: {object: Canvas/Angle, property: text, equals: "359"}
)");
  EXPECT_EQ(o.status, 0) << o.out;
}

// A drag runs its own frames, so the checks follow it with no `frames` step between. The second
// drag leaves out `from`, and its pointer goes down at the `to` position, x 640. The counters
// carry over, which is why ups is then 2.
TEST(PlayRunnerTest, DragGoesDownMovesEveryFrameAndComesUpAtItsEnd) {
  Outcome o = play(R"(scene: probe.yaml
steps:
  - drag: {element: Canvas/Pad, from: [600, 300], to: [700, 300], frames: 4}
  - expect: {object: Canvas/Pad, field: downX, equals: 600}
  - expect: {object: Canvas/Pad, field: begins, equals: 1}
  - expect: {object: Canvas/Pad, field: drags, equals: 4}
  - expect: {object: Canvas/Pad, field: draggedX, equals: 100}
  - expect: {object: Canvas/Pad, field: ups, equals: 1}
  - expect: {object: Canvas/Pad, field: upX, equals: 700}
  - drag: {element: Canvas/Pad, to: [640, 350], pointer: 2}
  - expect: {object: Canvas/Pad, field: downX, equals: 640}
  - expect: {object: Canvas/Pad, field: ups, equals: 2}
)");
  EXPECT_EQ(o.status, 0) << o.out;
  // The first drag takes 1 + 4 + 1 frames. The second names no frame count and takes a single
  // move, so 1 + 1 + 1.
  EXPECT_EQ(o.frames, 6 + 3);  // down, each move, up
}

// Each kind of value is compared in its own form: colours as four numbers up to 255, keys by name,
// node references by the node's path. A tolerance of 0 works for Volume because 0.5 has an exact
// binary form. The checks after `set` have no frame between, so a set must show at once, also in a
// derived property such as activeInTree.
TEST(PlayRunnerTest, ChecksReadNodesComponentsSettingsAndTheGame) {
  Outcome o = play(R"(scene: probe.yaml
settings: {Count: 3, Volume: 0.5, Name: Ada, Code: "7"}
steps:
  - expect: {setting: Count, equals: 3}
  - expect: {setting: Volume, near: 0.5, tol: 0}
  - expect: {setting: Name, equals: Ada}
  - expect: {setting: Code, equals: "7"}
  - expect: {object: Canvas/Angle, property: color, equals: [255, 128, 0, 255]}
  - expect: {object: Canvas/Angle, property: enabled, equals: true}
  - expect: {object: Turntable, property: tag, equals: Untagged}
  - set: {object: Lamp, property: active, value: false}
  - expect: {object: Lamp, property: activeInTree, equals: false}
  - set: {object: Turner, component: SampleTurner, field: leftKey, value: Z}
  - expect: {object: Turner, field: leftKey, equals: Z}
  - expect: {object: Turner, field: turned, equals: Turntable}
  - expect: {object: Probe, field: mouseX, below: 0.5}
  - expect: {scene: probe}
  - expect: {time_scale: 1}
)");
  EXPECT_EQ(o.status, 0) << o.out;
}

// The cases sit right at the limit where they can: `above: 3` fails for 3, so the comparison is
// strict, and a colour part of 128 does not pass for 127. The `near` case misses because y is 1
// away with a tolerance of 0.5.
TEST(PlayRunnerTest, AFailedExpectationStopsTheRunWithLineExpectedAndGot) {
  struct Case {
    const char* step;
    const char* message;
  };
  const Case cases[] = {
      {"expect: {object: Canvas/Angle, property: text, equals: \"9\"}",
       "expected Canvas/Angle text equals \"9\", got \"0\""},
      {"expect: {object: Canvas/Angle, property: color.g, equals: 127}",
       "expected Canvas/Angle color.g equals 127, got 128"},
      {"expect: {object: Turntable, property: position, near: [0, 1, 0], tol: 0.5}",
       "expected Turntable position near [0, 1, 0] (tol 0.5), got [0, 0, 0]"},
      {"expect: {log: \"never said\"}",
       "expected log line \"never said\", got no such line in the log"},
      {"expect: {setting: Count, above: 3}", "expected setting Count above 3, got 3"},
      {"expect: {scene: other}", "expected scene \"other\", got \"probe\""},
      {"expect: {time_scale: 0}", "expected time_scale 0, got 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    Outcome o = play(std::string("scene: probe.yaml\nsettings: {Count: 3}\nsteps:\n") +
                     "  - frames: 2\n  - " + c.step + "\n  - frames: 5\n");
    EXPECT_EQ(o.status, PlayRunner::kFailed);
    // The newline at the end pins the end of the message too, so extra text after the value that
    // was found would fail here.
    EXPECT_NE(o.out.find(kScript + ":5: " + c.message + "\n"), std::string::npos) << o.out;
    EXPECT_EQ(o.frames, 2);  // the run stops at the failure
  }
}

// These steps are wrong in themselves, not merely untrue of the game, so they give a different
// status from a failed expectation and a message with a column as well as a line.
TEST(PlayRunnerTest, InvalidStepsExitTwoAtTheirLineAndColumn) {
  struct Case {
    const char* step;
    const char* at;  // where the message points, found in the step
    const char* message;
  };
  // `at` is searched from the left and its first match counts, so it must be long enough to be
  // found at the right place: `1]` is the argument itself. The hash cases cover 15 digits, a
  // letter outside hex and a list instead of text.
  const Case cases[] = {
      {"jump: 3", "jump", "unknown step \"jump\""},
      {"inbox: {file: ../settings.txt, text: x}", "../",
       "inbox file \"../settings.txt\" must be a plain name, not a path or a hidden file"},
      {"inbox: {file: a.yaml}", "{file", "inbox needs a file name and its text"},
      {"hold: [Shift]", "Shift", "hold: unknown key name \"Shift\""},
      {"frames: {n: 3}", "{n", "frames: expected a whole number, got a map"},
      {"expect: {object: Turntable/Nope, property: active, equals: true}", "Turntable/Nope",
       "no object at path \"Turntable/Nope\""},
      {"expect: {object: Turner, component: SampleTurner, field: sped, equals: 1}", "sped",
       "SampleTurner has no field or property \"sped\""},
      {"set: {object: Turner, property: sped, value: 1}", "sped",
       "Turner has no property \"sped\""},
      {"expect: {object: Turntable, property: position.q, equals: 1}", "position.q",
       "\"position.q\": position has the parts .x, .y, .z"},
      {"call: {object: Turner, component: Turnr, method: turnLeft}", "Turnr",
       "unknown component \"Turnr\""},
      {"call: {object: Turner, component: SampleTurner, method: turnLeft, args: [1]}", "1]",
       "the method takes no argument"},
      {"set: {object: Turner, component: SampleTurner, field: speed, value: fast}", "fast",
       "speed takes a number, not \"fast\""},
      {"press: Turntable", "Turntable", "Turntable is not an interface element"},
      {"expect: {object: Turner, field: speed, equals: fast}", "fast",
       "the value is 90; compare it with a number"},
      {"expect: {level: \"9\", completed: true}", "\"9\"",
       "no level named \"9\" in the level list"},
      {"until: {log: ready}", "{log", "until needs `max_frames:`"},
      {"expect: {transforms_hash: \"1f2e3d4c5b6a798\"}", "\"1f2e",
       "transforms_hash takes 16 hex digits"},
      {"expect: {transforms_hash: 1f2e3d4c5b6a798g}", "1f2e",
       "transforms_hash takes 16 hex digits"},
      {"expect: {transforms_hash: [1, 2]}", "[1", "transforms_hash takes 16 hex digits"},
      {"until: {transforms_hash: 1f2e3d4c5b6a7980, max_frames: 5}", "transforms_hash",
       "transforms_hash goes with expect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // The list dash is part of the line because columns count from the start of the line.
    std::string line = std::string("  - ") + c.step;
    Outcome o = play("scene: probe.yaml\nsteps:\n  - frames: 1\n" + line + "\n");
    EXPECT_EQ(o.status, PlayRunner::kInvalid);
    std::string where = kScript + ":4:" + std::to_string(line.find(c.at) + 1) + ": ";
    EXPECT_NE(o.out.find(where + c.message), std::string::npos) << o.out;
  }
}

// The frame limit is a ceiling, not a duration: the first script stops near frame 60 of its 600 as
// soon as the log line appears.
TEST(PlayRunnerTest, UntilRunsUntilItHoldsOrFailsAfterItsLimit) {
  Outcome ready = play(R"(scene: probe.yaml
steps:
  - until: {log: "sample ready", max_frames: 600}
)");
  EXPECT_EQ(ready.status, 0) << ready.out;
  // The sample logs one game second after it starts: 60 frames of 1/60 s, give or take one.
  EXPECT_GE(ready.frames, 59);
  EXPECT_LE(ready.frames, 61);

  // Nothing presses a turn button here, so the angle stays 0 and the condition cannot come true.
  // The run must use all 7 frames, then fail at the line of the `until` step with the last value
  // it read.
  Outcome never = play(R"(scene: probe.yaml
steps:
  - until: {object: Turntable, property: localEuler.y, above: 1, max_frames: 7}
)");
  EXPECT_EQ(never.status, PlayRunner::kFailed);
  EXPECT_EQ(never.frames, 7);
  EXPECT_NE(never.out.find(kScript +
                           ":3: expected Turntable localEuler.y above 1 within 7 frames, got 0"),
            std::string::npos)
      << never.out;
}

// The hash is not written down in the test. A run with a wrong pin reveals the real value, and
// that value is then used as the pin of a run that must pass. So a change in physics does not
// break this test, as long as runs with one seed still agree.
TEST(PlayRunnerTest, ATransformsHashPinsARunAndAWrongPinShowsTheRealValue) {
  auto script = [](const std::string& pin) {
    return "scene: probe.yaml\nsteps:\n  - frames: 30\n  - expect: {transforms_hash: \"" + pin +
           "\"}\n  - frames: 5\n";
  };
  // The value the progress line shows, and that the failure names.
  auto shown = [](const Outcome& o) {
    // A hash is 16 characters long, so that many are cut out after the tag. Without a progress
    // line the result is an empty string.
    const std::string tag = "play: transforms hash ";
    size_t at = o.out.find(tag);
    return at == std::string::npos ? std::string() : o.out.substr(at + tag.size(), 16);
  };
  // It has the right form of 16 hex digits, so the script is accepted and the run gets as far as
  // the comparison.
  const std::string wrong = "0000000000000000";
  PlayOptions seed5, seed6;
  seed5.seed = 5;
  seed6.seed = 6;
  Outcome first = play(script(wrong), seed5);
  const std::string real = shown(first);
  EXPECT_EQ(first.status, PlayRunner::kFailed);
  EXPECT_EQ(first.frames, 30);
  ASSERT_EQ(real.find_first_not_of("0123456789abcdef"), std::string::npos) << first.out;
  // An empty string passes the digit check above, so this length check is what catches a missing
  // progress line.
  ASSERT_EQ(real.size(), 16u) << first.out;
  EXPECT_NE(
      first.out.find(kScript + ":4: expected transforms_hash " + wrong + ", got " + real + "\n"),
      std::string::npos)
      << first.out;

  // A fresh runner with the same seed must reach the same hash.
  EXPECT_EQ(shown(play(script(wrong), seed5)), real);
  EXPECT_NE(shown(play(script(wrong), seed6)), real);  // the wanderer took other steps

  Outcome pinned = play(script(real), seed5);
  EXPECT_EQ(pinned.status, 0) << pinned.out;
  // With the right pin the run goes on past the check: 30 + 5 frames.
  EXPECT_EQ(pinned.frames, 35);
}

// The lamp starts at the origin, so four frames to [4, 0, 8] move it by [1, 0, 2] each, and the
// first trace row already shows one step. The `set` comes after frame 4 and so shows in row 5,
// changing y alone. A position is written as three columns and a text as one.
TEST(PlayRunnerTest, MoveWalksAStraightLineOneStepPerFrameAndTheTraceRecordsIt) {
  PlayOptions options;
  options.tracePath = tempPath("move.csv");
  Outcome o = play(R"(scene: probe.yaml
trace:
  - {object: Lamp, property: position}
  - {object: Canvas/Angle, property: text}
steps:
  - move: {object: Lamp, to: [4, 0, 8], frames: 4}
  - set: {object: Lamp, property: position.y, value: 2}
  - frames: 1
)",
                   options);
  EXPECT_EQ(o.status, 0) << o.out;
  EXPECT_EQ(readText(options.tracePath),
            "frame,seconds,Lamp.position.x,Lamp.position.y,Lamp.position.z,Canvas/Angle.text\n"
            "1,0.0166666675,1,0,2,0\n"
            "2,0.0333333351,2,0,4,0\n"
            "3,0.0500000026,3,0,6,0\n"
            "4,0.0666666701,4,0,8,0\n"
            "5,0.0833333377,4,2,8,0\n");
  // The checks above are EXPECTs, which let the test go on after a failure, so the file is removed
  // either way.
  fs::remove(options.tracePath);
}

// The wandering node brings in the random draws, and the turntable brings in what follows from
// held keys and a pressed button. Runs 0 and 1 share a seed and must agree in every byte; run 2
// has another seed and must differ.
TEST(PlayRunnerTest, TheSameScriptAndSeedGiveTheSameTraceBitForBit) {
  const std::string text = R"(scene: probe.yaml
frame_time: 0.013
trace:
  - {object: Wanderer, property: position.x}
  - {object: Turntable, property: rotation}
steps:
  - hold: [LeftShift, E]
  - frames: 50
  - press: Canvas/Left
  - frames: 80
)";
  std::string traces[3];
  const uint32_t seeds[3] = {5, 5, 6};
  for (int i = 0; i < 3; ++i) {
    PlayOptions options;
    options.seed = seeds[i];
    options.tracePath = tempPath("run" + std::to_string(i) + ".csv");
    Outcome o = play(text, options);
    EXPECT_EQ(o.status, 0) << o.out;
    traces[i] = readText(options.tracePath);
    fs::remove(options.tracePath);
  }
  // One header line and one row for each of the 50 + 80 frames. This also rules out two empty
  // traces passing as equal.
  EXPECT_EQ(std::count(traces[0].begin(), traces[0].end(), '\n'), 131);
  EXPECT_EQ(traces[0], traces[1]);
  EXPECT_NE(traces[0], traces[2]);  // the seed reaches the game's random draws
}

// Runs the built program itself, so its exit status is checked too: 0 for a script that passes and
// 2 for a scene that does not load.
TEST(CranesimProgramTest, PlaysTheSampleAndRefusesAMisspeltSceneField) {
  ProgramRun r = runCranesim({"--headless", "--play", "assets/plays/sample.yaml"});
  EXPECT_EQ(r.status, 0) << r.output;

  // The second run gets a data directory of its own, removed at the end, so that it works apart
  // from any other run's data.
  std::string dataDir = tempPath("program-data");
  r = runCranesim({"--headless", "--scene", "tests/engine/play/fixtures/misspelt_field.yaml",
                   "--data-dir", dataDir});
  EXPECT_EQ(r.status, 2) << r.output;
  const std::string& out = r.output;
  // The message must give the line and column of the bad field in the scene file, 10 and 9; the
  // next check wants the misspelt word itself.
  EXPECT_NE(out.find("tests/engine/play/fixtures/misspelt_field.yaml:10:9:"), std::string::npos)
      << out;
  EXPECT_NE(out.find("spede"), std::string::npos) << out;
  fs::remove_all(dataDir);
}
