// Runtime overhead of one frame: 1,000 objects with one trivial behaviour each.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/Log.h"
#include "core/Time.h"
#include "engine/loop/Game.h"
#include "engine/scene/SceneImpl.h"

namespace {
// Adds the frame's delta time to a member, so each callback does a little real work.
class Trivial : public Behaviour {
 public:
  float acc = 0;
  void onFrame() override { acc += Time::deltaTime(); }
};

void BM_Frame1000Objects(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "cranesim-bench-frame";
  Game game(Game::Options{"assets", dir.string(), 0, false});
  auto scene = std::make_unique<Scene>("bench");
  setCurrentScene(scene.get());
  for (int i = 0; i < state.range(0); ++i)
    scene->createNode("N" + std::to_string(i))->addComponent<Trivial>();
  game.adoptScene(std::move(scene));
  // Ten untimed frames keep one-off work of the first frames out of the measurement.
  for (int i = 0; i < 10; ++i) game.frame(1.0f / 60);
  for (auto _ : state) game.frame(1.0f / 60);
  // One item is one object in one frame: 50 iterations over 1,000 objects count as 50,000 items.
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Frame1000Objects)->Arg(1000)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
