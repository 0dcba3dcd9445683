// The cranesim program: reads the command line and runs the game. Progress and problems go to
// standard error; standard output stays free for data.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <iostream>
#include <string>

#include "core/Log.h"
#include "engine/Game.h"
#include "engine/headless/PlayRunner.h"

namespace {
constexpr int kInvalid = PlayRunner::kInvalid;

// Loads a scene and runs it with no input: a check that it loads and starts.
int runScene(const std::string& scene, const std::string& dataDir, uint32_t seed, long frames) {
  Game game(Game::Options{"assets", dataDir, seed, true});
  if (!game.startupErrors().empty()) {
    for (auto& e : game.startupErrors()) std::cerr << e.text() << "\n";
    return kInvalid;
  }
  std::string name = scene;
  if (name.empty()) {
    if (game.build().scenes.empty()) {
      std::cerr << "assets/build.yaml lists no scenes; name one with --scene\n";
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
  for (; n < frames && !game.quitRequested(); ++n) {
    game.frame(1.0f / 60);
    if ((n + 1) % 600 == 0) std::cerr << "frame " << n + 1 << "\n";
  }
  std::cerr << "ran " << n << " frames\n";
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"cranesim: a truck-crane simulator"};
  bool headless = false;
  std::string play, scene, dataDir, trace;
  long frames = -1;
  uint32_t seed = 0;
  app.add_flag("--headless", headless, "No window and no sound device; input from a play script");
  auto* playOpt =
      app.add_option(
             "--play", play,
             "Run a play script; exit 0 when every expectation held, 1 when one failed, 2 when the "
             "script or a scene is invalid")
          ->type_name("FILE");
  app.add_option("--scene", scene, "Start in a scene of assets/build.yaml, or a scene file")
      ->type_name("NAME|FILE");
  app.add_option("--frames", frames, "Stop after N frames")
      ->check(CLI::NonNegativeNumber)
      ->type_name("N");
  auto* seedOpt =
      app.add_option("--seed", seed, "Seed every random draw of the run")->type_name("N");
  app.add_option("--data-dir", dataDir,
                 "Keep settings, progress and the log in DIR (a play uses a fresh one by default)")
      ->type_name("DIR");
  app.add_option("--trace", trace, "With --play: one CSV row per frame of what its trace: lists")
      ->needs(playOpt)
      ->type_name("FILE.csv");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help answers 0; any mistake on the command line counts as invalid input.
    return app.exit(e) == 0 ? 0 : kInvalid;
  }

  if (!headless) std::cerr << "note: the window backend is not built in yet; running headless\n";

  if (!play.empty()) {
    PlayOptions options;
    options.dataDir = dataDir;
    if (seedOpt->count() > 0) options.seed = seed;
    options.scene = scene;
    options.tracePath = trace;
    options.maxFrames = frames;
    return PlayRunner::runFile(play, options, std::cerr);
  }
  // Without a play nothing drives the game: one frame starts every behaviour unless told more.
  return runScene(scene, dataDir, seed, frames < 0 ? 1 : frames);
}
