// The play script's level checks: `{level, completed}` and `{level, property, equals}`, how they
// are refused when malformed, and what they report.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/play/PlayRunner.h"

namespace {
// Runs short play scripts held in strings and checks the status and text that come back. Each test
// hands its steps to play(), which parses them and, if that succeeds, runs them; parse errors and
// the runner's report land in the same text, so a test reads both the same way.
struct Outcome {
  int status = -1;
  std::string out;
};

Outcome play(const std::string& steps) {
  const std::string text = "scene: goal-volume\nsteps:\n" + steps;
  PlayScript script;
  LoadErrors errors;
  Outcome o;
  std::ostringstream out;
  // A script that does not parse is never run, and takes the status the runner uses for invalid
  // ones.
  if (!parsePlayScript(text, "case.yaml", script, errors)) {
    for (auto& e : errors) out << e.text() << "\n";
    o.status = PlayRunner::kInvalid;
  } else {
    PlayOptions options;
    options.assetsDir = CRANESIM_SOURCE_DIR "/assets";
    options.echoLog = false;
    options.progressEvery = 0;
    PlayRunner runner(script, options, out);
    o.status = runner.run();
  }
  o.out = out.str();
  return o;
}
}  // namespace

TEST(PlayLevelCheckTest, MalformedLevelChecksAreRefusedWithTheirPlace) {
  // The first two rows give neither form and both forms at once, and get the same message. A bare
  // yes is not accepted as a boolean.
  const struct {
    const char* step;
    const char* says;
  } cases[] = {
      {"  - expect: {level: \"1\"}\n", "completed: true|false"},
      {"  - expect: {level: \"1\", completed: true, property: star_1, equals: true}\n",
       "completed: true|false"},
      {"  - expect: {level: \"1\", completed: 3}\n", "completed takes true or false"},
      {"  - expect: {level: \"1\", property: star_1}\n", "needs `equals: true|false`"},
      {"  - expect: {level: \"1\", property: star_1, equals: yes}\n", "equals takes true or false"},
      {"  - expect: {level: \"1\", completed: true, equals: true}\n", "equals goes with property"},
      {"  - expect: {level: \"1\", completed: true, tol: 1}\n", "\"tol\" does not go with level"},
      {"  - expect: {level: \"1\", setting: sayi, equals: 1}\n", "names one thing to check"},
  };
  for (auto& c : cases) {
    Outcome o = play(c.step);
    EXPECT_EQ(o.status, PlayRunner::kInvalid) << c.step;
    EXPECT_NE(o.out.find("case.yaml:3:"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find(c.says), std::string::npos) << c.step << o.out;
  }
}

TEST(PlayLevelCheckTest, LevelChecksReadTheProfile) {
  // The first two checks prove the level starts unfinished, so the later ones can only pass
  // through the Execute call. The until step allows a single frame for star_3 to be set.
  Outcome held = play(
      "  - expect: {level: test-goal, completed: false}\n"
      "  - expect: {level: test-goal, property: star_1, equals: false}\n"
      "  - call: {object: Goal, component: win, method: Execute}\n"
      "  - until: {level: test-goal, property: star_3, equals: true, max_frames: 1}\n"
      "  - expect: {level: test-goal, completed: true}\n");
  EXPECT_EQ(held.status, PlayRunner::kPassed) << held.out;

  Outcome failed = play("  - expect: {level: \"1\", completed: true}\n");
  EXPECT_EQ(failed.status, PlayRunner::kFailed);
  EXPECT_NE(failed.out.find("case.yaml:3: expected level \"1\" completed true, got false"),
            std::string::npos)
      << failed.out;

  // An unknown level is an invalid script, not a failed check, even though the step is well
  // formed.
  Outcome unknown = play("  - expect: {level: \"9\", property: star_1, equals: true}\n");
  EXPECT_EQ(unknown.status, PlayRunner::kInvalid);
  EXPECT_NE(unknown.out.find("no level named \"9\" in the level list"), std::string::npos)
      << unknown.out;
}
