// Frame cost of the forklift level ("5"): idle, and with every control held (drive and steer,
// the lift slider at Raise and Page Up).
// Run from the source folder.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/loop/Game.h"
#include "engine/scene/SceneImpl.h"
#include "platform/ui.h"

namespace {
void run(benchmark::State& state, bool held) {
  auto dir = std::filesystem::temp_directory_path() / "cranesim-bench-forklift";
  Game game(Game::Options{"assets", dir.string(), 0, false});
  LoadErrors errors;
  if (!game.loadSceneNow("assets/scenes/level-5.yaml", errors)) {
    state.SkipWithError(errors.empty() ? "load failed" : errors[0].text().c_str());
    return;
  }
  game.frame(1.0f / 60);
  if (held) {
    game.input().overrideAxis("Vertical", 1);
    game.input().overrideAxis("Horizontal", 1);
    game.input().setKey(Key::PageUp, true);
    game.scene()->find("ForkControls/ForkSlider")->getComponent<Slider>()->setValue(1);
  }
  for (int i = 0; i < 30; ++i) game.frame(1.0f / 60);
  for (auto _ : state) game.frame(1.0f / 60);
  std::filesystem::remove_all(dir);
}

void BM_ForkliftLevelIdle(benchmark::State& state) { run(state, false); }
void BM_ForkliftLevelEveryControlHeld(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_ForkliftLevelIdle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ForkliftLevelEveryControlHeld)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
