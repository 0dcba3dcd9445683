// Frame cost of the crane test scene: idle, and with every hold latch of the crane set (the hook
// released, so the rope steps reach the joint). Run from the source folder.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "crane/CraneController.h"
#include "engine/loop/Game.h"
#include "engine/scene/SceneImpl.h"

namespace {
void run(benchmark::State& state, bool latches) {
  auto dir = std::filesystem::temp_directory_path() / "cranesim-bench-crane";
  Game game(Game::Options{"assets", dir.string(), 0, false});
  LoadErrors errors;
  if (!game.loadSceneNow("assets/scenes/crane-test.yaml", errors)) {
    state.SkipWithError(errors.empty() ? "load failed" : errors[0].text().c_str());
    return;
  }
  auto* crane = game.scene()->find("CraneTruck")->getComponent<CraneController>();
  game.frame(1.0f / 60);
  if (latches) {
    crane->hokac();
    for (void (CraneController::*press)() :
         {&CraneController::ayakgenisac, &CraneController::ayakdaraltkapat,
          &CraneController::ayaklariactir, &CraneController::ayaklarikapattir,
          &CraneController::koluzatac, &CraneController::kolkisaltac, &CraneController::koluindir,
          &CraneController::kolukaldir, &CraneController::kabinsagac, &CraneController::kabinsolac,
          &CraneController::halatindirac, &CraneController::halatkaldirac})
      (crane->*press)();
  }
  for (int i = 0; i < 30; ++i) game.frame(1.0f / 60);
  for (auto _ : state) game.frame(1.0f / 60);
  std::filesystem::remove_all(dir);
}

void BM_CraneSceneIdle(benchmark::State& state) { run(state, false); }
void BM_CraneSceneEveryLatchHeld(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_CraneSceneIdle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CraneSceneEveryLatchHeld)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
