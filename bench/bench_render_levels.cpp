// The renderer in every level offscreen (Mesa's surfaceless EGL) at 1280x720: a whole frame
// (game update, drawing, waiting for the picture) at the lowest and at the default quality.
// Reference figures come from two cores:
//   LP_NUM_THREADS=2 taskset -c 0,1 build/bench_render_levels
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/desktop/DesktopView.h"
#include "engine/desktop/OffscreenContext.h"
#include "engine/loop/Game.h"

namespace {
constexpr int kW = 1280, kH = 720;
constexpr int kWarmFrames = 30;
const char* const kLevels[] = {"level-1", "level-2", "level-3", "level-4", "serbest"};

struct Context {
  OffscreenContext context;
  DesktopView view;
  bool ok = false;
  std::string why;
  Context() {
    if (!context.create(kW, kH, why)) return;
    std::string error, note;
    if (!view.init(DesktopView::kDefaultFont, error, note)) {
      why = error;
      return;
    }
    ok = true;
  }
};

Context& context() {
  static Context c;
  return c;
}

void BM_LevelFrame(benchmark::State& state) {
  Context& c = context();
  if (!c.ok) return state.SkipWithError(c.why.c_str());
  const std::string level = kLevels[state.range(0)];
  auto dir = std::filesystem::temp_directory_path() / "cranesim-bench-render-levels";
  Game game(Game::Options{"assets", dir.string(), 0, false});
  const int quality = state.range(1) < 0 ? game.build().defaultQuality : int(state.range(1));
  LoadErrors errors;
  if (!game.loadSceneNow("assets/scenes/" + level + ".yaml", errors))
    return state.SkipWithError(errors.empty() ? "no scene" : errors.front().text().c_str());
  c.view.setQuality(RenderQuality::forLevel(game.build(), quality), true);
  for (int i = 0; i < kWarmFrames; ++i) {
    game.frame(1.0f / 60);
    c.view.draw(game.scene(), c.context.framebuffer(), kW, kH, {});
    glFinish();
  }
  for (auto _ : state) {
    game.frame(1.0f / 60);
    c.view.draw(game.scene(), c.context.framebuffer(), kW, kH, {});
    glFinish();
  }
  state.counters["draw_calls"] = c.view.drawCalls();
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(level + " " + game.build().qualityNames[size_t(quality)]);
}
// Quality -1: the build's default.
BENCHMARK(BM_LevelFrame)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, -1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
}  // namespace

BENCHMARK_MAIN();
