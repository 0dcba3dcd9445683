/*
 * Drives a live game through a scripted desktop session with the recorder attached, then has
 * PlayRunner replay the saved script. The live game's end state, read while that game still
 * exists, becomes expect steps appended to the script, so the replay checks itself and its status
 * tells whether both ends agree. The script has to be saved before the steps are appended, and the
 * live game is gone before the replay begins.
 */
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/GameFixture.h"
#include "engine/desktop/DesktopInput.h"
#include "engine/desktop/InputRecorder.h"
#include "engine/play/PlayRunner.h"
#include "engine/ui/UiSystem.h"

namespace {

// Nine significant digits bring any finite float back exactly from text, which the rotation
// comparison relies on; 0.1f becomes 0.100000001.
std::string num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", double(v));
  return buf;
}

// A desktop session on the sample scene, recorded, then replayed headless: the same input gives
// the same end, to the last bit of every float.
TEST(InputRecorderTest, RecordedSessionReplaysHeadlessToTheSameEnd) {
  auto dir =
      std::filesystem::temp_directory_path() / ("cranesim-record-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const std::string assets = CRANESIM_SOURCE_DIR "/assets";
  std::string script = (dir / "session.yaml").string();
  std::string expectations;
  {
    Game game(Game::Options{assets, (dir / "live").string(), 0, false});
    LoadErrors errors;
    ASSERT_TRUE(game.loadSceneNow("sample", errors));
    InputRecorder recorder("sample", 0);
    Bindings none;
    DesktopInput input(game, none, &recorder);
    auto& ui = game.scene()->impl().system<UiSystem>();
    // Real frame times wander; the recorder keeps each one.
    const float times[] = {0.0165f, 0.017f, 0.0165f, 0.0335f, 0.0165f};
    int frame = 0;
    // The counter runs on across calls, so the pattern of times does not restart: after 10, 25 and
    // 3 frames it stands at 38, and the next frame takes times[3], 0.0335. Input and game get the
    // same dt.
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i, ++frame) {
        float dt = times[frame % 5];
        input.beginFrame(dt);
        game.frame(dt);
      }
    };
    auto centreOf = [&](const char* path) {
      Vec2 c;
      EXPECT_TRUE(ui.screenCenterOf(*game.scene()->find(path), c));
      return c;
    };
    frames(10);
    input.key(Key::LeftShift, true);
    input.key(Key::E, true);
    frames(25);
    input.key(Key::E, false);
    input.key(Key::Q, true);
    input.key(Key::Q, false);  // a tap between two frames
    frames(3);
    input.key(Key::LeftShift, false);
    input.cursor(centreOf("Canvas/TurnLeft"));
    input.mouseButton(0, true);
    frames(14);
    input.cursor(centreOf("Canvas/TurnLeft") + Vec2{300, 40});  // held while it wanders off
    input.scroll(1);
    frames(6);
    input.mouseButton(0, false);
    frames(2);
    input.cursor(centreOf("Canvas/LampToggle"));
    input.mouseButton(0, true);
    frames(1);
    input.mouseButton(0, false);
    frames(4);

    Node* table = game.scene()->find("Turntable");
    // Guards against an empty comparison: had nothing turned, a replay that ignored its input
    // could match this rotation too.
    ASSERT_GT(table->localEuler().y, 1.0f) << "the session turned nothing";
    Quat q = table->localRotation();
    expectations = "  - expect: {object: Turntable, property: rotation, equals: [" + num(q.x) +
                   ", " + num(q.y) + ", " + num(q.z) + ", " + num(q.w) + "]}\n" +
                   "  - expect: {object: Canvas/AngleText, property: text, equals: \"" +
                   game.scene()->find("Canvas/AngleText")->getComponent<Text>()->text + "\"}\n" +
                   "  - expect: {object: Lamp, property: active, equals: " +
                   (game.scene()->find("Lamp")->activeSelf() ? "true" : "false") + "}\n";
    EXPECT_FALSE(game.scene()->find("Lamp")->activeSelf()) << "the toggle click was lost";
    std::filesystem::create_directories(dir);
    std::string why;
    ASSERT_TRUE(recorder.save(script, why)) << why;
  }
  // Append mode keeps the recorded steps, and the temporary stream closes at the end of the
  // statement, so the text is written out before runFile reads it.
  std::ofstream(script, std::ios::app) << expectations;

  PlayOptions options;
  options.assetsDir = assets;
  options.dataDir = (dir / "replay").string();
  options.echoLog = false;
  options.progressEvery = 0;
  std::ostringstream out;
  int status = PlayRunner::runFile(script, options, out);
  std::ifstream text(script);
  std::stringstream recorded;
  recorded << text.rdbuf();
  EXPECT_EQ(status, PlayRunner::kPassed) << out.str() << "\n" << recorded.str();
  EXPECT_NE(recorded.str().find("frame_time: 0.0335"), std::string::npos);
  // Q went down and up with no frame between, so it has to appear as a tap.
  EXPECT_NE(recorded.str().find("tap: [\"Q\"]"), std::string::npos);
  EXPECT_NE(recorded.str().find("press: {element: \"Canvas/TurnLeft\""), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
