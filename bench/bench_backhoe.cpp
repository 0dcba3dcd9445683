// Frame cost of the backhoe level: idle, and with every control held at once (every on-screen
// button of the arm and the loader pressed, every key of every machine chord held). Run from the
// source folder.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/loop/Game.h"
#include "engine/scene/SceneImpl.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace {
void pressEveryButton(Node& n) {
  if (auto* t = n.getComponent<EventTrigger>()) t->fire(EventTrigger::EventType::PointerDown, {});
  for (Node* c : n.children()) pressEveryButton(*c);
}

void holdEveryMachineKey(Game& game, Node& n) {
  for (auto& c : n.components())
    if (const TypeDesc* d = c->type())
      for (const FieldDesc& f : d->fields)
        if (f.kind == FieldKind::Key && d->name != "CarControllerEX")
          game.input().setKey(*static_cast<Key*>(f.address(*c)), true);
  for (Node* c : n.children()) holdEveryMachineKey(game, *c);
}

void run(benchmark::State& state, bool held) {
  auto dir = std::filesystem::temp_directory_path() / "cranesim-bench-backhoe";
  Game game(Game::Options{"assets", dir.string(), 0, false});
  LoadErrors errors;
  if (!game.loadSceneNow("assets/scenes/level-6.yaml", errors)) {
    state.SkipWithError(errors.empty() ? "load failed" : errors[0].text().c_str());
    return;
  }
  game.frame(1.0f / 60);
  if (held) {
    pressEveryButton(*game.scene()->find("BackhoeControls"));
    holdEveryMachineKey(game, *game.scene()->find("BackhoeLoader"));
  }
  for (int i = 0; i < 30; ++i) game.frame(1.0f / 60);
  for (auto _ : state) game.frame(1.0f / 60);
  std::filesystem::remove_all(dir);
}

void BM_BackhoeLevelIdle(benchmark::State& state) { run(state, false); }
void BM_BackhoeLevelEveryControlHeld(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_BackhoeLevelIdle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BackhoeLevelEveryControlHeld)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
