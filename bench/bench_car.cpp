// Frame cost of the car course with the geared car at speed: the accelerator held by one
// pointer, the steering wheel held and swept by another. Run from the source folder.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "engine/loop/Game.h"
#include "engine/scene/SceneImpl.h"
#include "engine/ui/UiSystem.h"
#include "game/timer.h"
#include "platform/physics.h"

namespace {
void BM_CarCourseAtSpeed(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "cranesim-bench-car";
  Game game(Game::Options{"assets", dir.string(), 0, false});
  LoadErrors errors;
  if (!game.loadSceneNow("assets/scenes/car-course.yaml", errors)) {
    state.SkipWithError(errors.empty() ? "load failed" : errors[0].text().c_str());
    return;
  }
  // The countdown would end the level (and hide the pedals) a minute in.
  game.scene()->find("Timer")->getComponent<timer>()->timeLeft = 1 << 30;
  UiSystem& ui = game.scene()->impl().system<UiSystem>();
  Vec2 gas, wheel;
  ui.screenCenterOf(*game.scene()->find("Controls/Gas"), gas);
  ui.screenCenterOf(*game.scene()->find("Controls/Wheel"), wheel);
  game.frame(1.0f / 60);
  ui.pointerDown(1, gas);
  for (int i = 0; i < 180; ++i) game.frame(1.0f / 60);  // up to speed on the straight
  ui.pointerDown(0, wheel + Vec2{100, 0});
  int n = 0;
  for (auto _ : state) {
    // A small sweep either side, so the car stays on the straight.
    const float a = 0.2f * std::sin(0.05f * static_cast<float>(n++));
    ui.pointerMove(0, wheel + Vec2{100 * std::cos(a), 100 * std::sin(a)});
    game.frame(1.0f / 60);
  }
  state.counters["kph"] =
      game.scene()->find("GearedCar")->getComponent<RigidBody>()->velocity.length() * 3.6f;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CarCourseAtSpeed)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
