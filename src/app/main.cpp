// The cranesim program: reads the command line and runs the game. Progress and problems go to
// standard error; standard output stays free for data.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "core/Log.h"
#include "engine/loop/Game.h"
#include "engine/play/PlayRunner.h"
#ifdef CRANESIM_DESKTOP
#include "engine/desktop/DesktopRunner.h"
#endif

namespace {
// Shared with PlayRunner so that a bad command line, assets folder or scene ends with the same
// exit code as an invalid play script.
constexpr int kInvalid = PlayRunner::kInvalid;

// An installed game keeps its assets beside its own binary's prefix (CRANESIM_ASSETS_FROM_BINARY,
// e.g. ../share/games/cranesim/assets), whatever folder it is started from; a build that was never
// installed reads the checkout's assets/ from the working folder.
std::string defaultAssetsDir() {
#ifdef CRANESIM_ASSETS_FROM_BINARY
  // The error_code overloads do not throw on a filesystem failure, so a link that cannot be read
  // simply leads to the fallback below.
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // For a binary at /usr/games/cranesim and the suffix ../share/games/cranesim/assets, the join
    // gives /usr/games/../share/games/cranesim/assets, which normalises to
    // /usr/share/games/cranesim/assets.
    const std::filesystem::path installed =
        (self.parent_path() / CRANESIM_ASSETS_FROM_BINARY).lexically_normal();
    // The folder counts only if it holds build.yaml, the same marker main checks for whichever
    // folder ends up chosen.
    if (std::filesystem::exists(installed / "build.yaml", ec)) return installed.string();
  }
#endif
  return "assets";
}

// Loads a scene and runs it with no input: a check that it loads and starts.
int runScene(const std::string& assets, const std::string& scene, const std::string& dataDir,
             uint32_t seed, long frames) {
  Game game(Game::Options{assets, dataDir, seed, true});
  // Must come before game.build() and loadSceneNow(): a game that failed to start is not used any
  // further.
  if (!game.startupErrors().empty()) {
    for (auto& e : game.startupErrors()) std::cerr << e.text() << "\n";
    return kInvalid;
  }
  std::string name = scene;
  if (name.empty()) {
    // front() on an empty list is undefined, so this case has to leave first.
    if (game.build().scenes.empty()) {
      std::cerr << assets << "/build.yaml lists no scenes; name one with --scene\n";
      return kInvalid;
    }
    name = game.build().scenes.front().name;
  }
  LoadErrors errors;
  if (!game.loadSceneNow(name, errors)) {
    for (auto& e : errors) std::cerr << e.text() << "\n";
    return kInvalid;
  }
  long n = 0;
  // Quit is tested before each frame, and n counts the frames really run. With frames == 0 the
  // scene is still loaded and the result is still 0.
  for (; n < frames && !game.quitRequested(); ++n) {
    // A fixed step instead of the clock: 600 frames are 10 simulated seconds however fast the
    // machine runs them.
    game.frame(1.0f / 60);
    if ((n + 1) % 600 == 0) std::cerr << "frame " << n + 1 << "\n";
  }
  std::cerr << "ran " << n << " frames\n";
  return 0;
}

// Its one caller is compiled only with CRANESIM_DESKTOP, hence maybe_unused. A variable that is
// set but empty counts as no display.
[[maybe_unused]] bool haveDisplay() {
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* d = std::getenv(v); d && *d) return true;
  return false;
}
}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"cranesim: a truck-crane simulator"};
  bool headless = false;
  std::string play, scene, dataDir, trace;
  // Worked out before the options are declared, because the help text of --assets prints it.
  std::string assets = defaultAssetsDir();
  // -1 means "not given", which must differ from --frames 0. The NonNegativeNumber check keeps a
  // user from passing it.
  long frames = -1;
  uint32_t seed = 0;
  app.add_flag("--headless", headless, "No window and no sound device; input from a play script");
  auto* playOpt =
      app.add_option(
             "--play", play,
             "Run a play script; exit 0 when every expectation held, 1 when one failed, 2 when the "
             "script or a scene is invalid")
          ->type_name("FILE");
  app.add_option("--assets", assets, "Read the game's data from DIR (default: " + assets + ")")
      ->type_name("DIR");
  app.add_option("--scene", scene, "Start in a scene of assets/build.yaml, or a scene file")
      ->type_name("NAME|FILE");
  app.add_option("--frames", frames, "Stop after N frames")
      ->check(CLI::NonNegativeNumber)
      ->type_name("N");
  // The option is kept so that count() can tell an explicit --seed 0 from no seed at all.
  auto* seedOpt =
      app.add_option("--seed", seed, "Seed every random draw of the run")->type_name("N");
  app.add_option("--data-dir", dataDir,
                 "Keep settings, progress and the log in DIR (a play uses a fresh one by default)")
      ->type_name("DIR");
  app.add_option("--trace", trace, "With --play: one CSV row per frame of what its trace: lists")
      ->needs(playOpt)
      ->type_name("FILE.csv");
#ifdef CRANESIM_DESKTOP
  DesktopOptions desktop;
  std::string windowSize;
  app.add_option("--window", windowSize, "Window size in pixels (default 1280x720)")
      ->type_name("WxH")
      ->check([](const std::string& v) {
        // All three conversions must succeed: "1280x720" gives w = 1280, x = 'x' and h = 720. An
        // empty string is how a CLI11 check reports success; other text becomes the error message.
        int w = 0, h = 0;
        char x = 0;
        return std::sscanf(v.c_str(), "%d%c%d", &w, &x, &h) == 3 && (x == 'x' || x == 'X') &&
                       w >= 64 && h >= 64 && w <= 16384 && h <= 16384
                   ? std::string()
                   : std::string("expected WIDTHxHEIGHT, e.g. 1280x720");
      });
  auto* fullscreenOpt =
      app.add_flag("--fullscreen", desktop.fullscreen, "Start full screen (F11 switches)");
  auto* offscreenOpt = app.add_flag("--offscreen", desktop.offscreen,
                                    "Draw without a window (Mesa's surfaceless EGL), for "
                                    "screenshots; one frame unless told more");
  auto* shotOpt = app.add_option("--screenshot", desktop.screenshot,
                                 "Write the last frame (of a play, or after --frames) as a PNG")
                      ->type_name("FILE.png");
  auto* recordOpt =
      app.add_option("--record", desktop.record, "Write the player's input as a play script")
          ->excludes(playOpt)
          ->excludes(offscreenOpt)
          ->type_name("FILE.yaml");
  auto* statsOpt = app.add_flag("--stats", desktop.stats,
                                "At the end, print frames, mean and 99th-percentile frame time and "
                                "draw calls per frame (the first frame left out)");
  // These options concern a window or a drawn picture, so combining one with --headless is a parse
  // error. --window is not in the list: with --headless it is accepted and has no effect.
  auto* headlessOpt = app.get_option("--headless");
  for (auto* o : {fullscreenOpt, offscreenOpt, shotOpt, recordOpt, statsOpt})
    o->excludes(headlessOpt);
#endif
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help answers 0; any mistake on the command line counts as invalid input.
    return app.exit(e) == 0 ? 0 : kInvalid;
  }
  // With the error_code overload a folder that cannot be examined reads as missing and gets the
  // same message.
  if (std::error_code ec; !std::filesystem::exists(assets + "/build.yaml", ec)) {
    std::cerr << "--assets " << assets << ": no build.yaml there (not the game's assets folder)\n";
    return kInvalid;
  }

#ifdef CRANESIM_DESKTOP
  // Falling back to headless would silently drop a requested picture or recording, so those two
  // end the run instead. Offscreen drawing needs no display and skips the test.
  if (!headless && !desktop.offscreen && !haveDisplay()) {
    if (!desktop.screenshot.empty() || !desktop.record.empty()) {
      std::cerr << "no display (DISPLAY / WAYLAND_DISPLAY unset): --screenshot needs --offscreen "
                   "here, and --record a window\n";
      return kInvalid;
    }
    std::cerr << "note: no display (DISPLAY / WAYLAND_DISPLAY unset); running headless\n";
    headless = true;
  }
  if (!headless) {
    // The option's check has already accepted the text, so both numbers are filled in; %*c skips
    // the separator without storing it. Without --window the defaults in DesktopOptions stay.
    if (!windowSize.empty())
      std::sscanf(windowSize.c_str(), "%d%*c%d", &desktop.width, &desktop.height);
    desktop.dataDir = dataDir;
    desktop.assetsDir = assets;
    if (seedOpt->count() > 0) desktop.seed = seed;
    desktop.scene = scene;
    desktop.play = play;
    desktop.trace = trace;
    desktop.frames = frames;
    // With neither a play nor a frame count nothing would say when to stop, so offscreen drawing
    // gets one frame.
    if (desktop.offscreen && play.empty() && frames < 0) desktop.frames = 1;
    return runDesktop(desktop, std::cerr);
  }
#else
  if (!headless) std::cerr << "note: this build has no window backend; running headless\n";
#endif

  // Reached when headless was asked for, was fallen back to, or is all this build offers.
  if (!play.empty()) {
    PlayOptions options;
    options.dataDir = dataDir;
    options.assetsDir = assets;
    if (seedOpt->count() > 0) options.seed = seed;
    options.scene = scene;
    options.tracePath = trace;
    options.maxFrames = frames;
    return PlayRunner::runFile(play, options, std::cerr);
  }
  // Without a play nothing drives the game: one frame starts every behaviour unless told more.
  return runScene(assets, scene, dataDir, seed, frames < 0 ? 1 : frames);
}
