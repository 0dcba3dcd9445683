// The desktop renderer offscreen (Mesa's surfaceless EGL): the crane test scene at 1280x720, a
// whole frame (game update, drawing, waiting for the picture), against an empty frame (clear and
// wait) in the same run. Run pinned to two cores for the reference figures:
//   LP_NUM_THREADS=2 taskset -c 0,1 build/bench_render
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <filesystem>
#include <memory>

#include "engine/desktop/DesktopView.h"
#include "engine/desktop/OffscreenContext.h"
#include "engine/loop/Game.h"

namespace {
constexpr int kW = 1280, kH = 720;

// Holds the GL context, the view and the game that the benchmarks share. A failed setup leaves ok
// false and the reason in why, and each benchmark checks this before drawing. The context is
// declared first so that it is destroyed last, after the view that draws with it.
struct Rig {
  OffscreenContext context;
  DesktopView view;
  std::unique_ptr<Game> game;
  bool ok = false;
  std::string why;

  Rig() {
    if (!context.create(kW, kH, why)) return;
    std::string error, note;
    if (!view.init(DesktopView::kDefaultFont, error, note)) {
      why = error;
      return;
    }
    auto dir = std::filesystem::temp_directory_path() / "cranesim-bench-render";
    game = std::make_unique<Game>(Game::Options{"assets", dir.string(), 0, false});
    view.setQuality(RenderQuality::forLevel(game->build(), game->qualityLevel()), true);
    LoadErrors errors;
    if (!game->loadSceneNow("assets/scenes/crane-test.yaml", errors)) {
      why = errors.empty() ? "no crane test scene" : errors.front().text();
      return;
    }
    for (int i = 0; i < 10; ++i) game->frame(1.0f / 60);
    ok = true;
  }
};

// Built on the first call and kept until exit, so setup is paid once and a failure is remembered
// rather than retried.
Rig& rig() {
  static Rig r;
  return r;
}

void BM_CraneTestFrame(benchmark::State& state) {
  Rig& r = rig();
  if (!r.ok) return state.SkipWithError(r.why.c_str());
  // The scene is not reloaded between quality levels, so each level continues from the state the
  // previous run left.
  r.view.setQuality(RenderQuality::forLevel(r.game->build(), int(state.range(0))), true);
  for (int i = 0; i < 3; ++i) {  // new targets, first use
    r.view.draw(r.game->scene(), r.context.framebuffer(), kW, kH, {});
    glFinish();
  }
  for (auto _ : state) {
    r.game->frame(1.0f / 60);
    r.view.draw(r.game->scene(), r.context.framebuffer(), kW, kH, {});
    // Waits until GL has finished the picture; without it the loop would mostly time the queuing
    // of commands.
    glFinish();
  }
  state.counters["draw_calls"] = r.view.drawCalls();
  state.counters["instances"] = r.view.renderer().stats().instances;
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  // The argument also indexes the quality names, so the build must name at least the six levels 0
  // to 5 registered below.
  state.SetLabel(r.game->build().qualityNames[size_t(state.range(0))]);
}
// Wall time is used because rendering and waiting can happen outside the benchmark's own thread.
BENCHMARK(BM_CraneTestFrame)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EmptyFrame(benchmark::State& state) {
  Rig& r = rig();
  if (!r.ok) return state.SkipWithError(r.why.c_str());
  for (auto _ : state) {
    glBindFramebuffer(GL_FRAMEBUFFER, r.context.framebuffer());
    glViewport(0, 0, kW, kH);
    glClearColor(0.5f, 0.6f, 0.7f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
  }
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// The parts of a frame at the default level: the 3D view alone, the interface alone.
void BM_Part(benchmark::State& state) {
  Rig& r = rig();
  if (!r.ok) return state.SkipWithError(r.why.c_str());
  // Separate renderers, apart from the rig's view, kept across calls because the library may run
  // this function several times. They need the GL context, so rig() has to come first.
  static SceneRenderer scene;
  static UiRenderer ui;
  static bool ready = false;
  std::string error, note;
  if (!ready) ready = scene.init(error) && ui.init(DesktopView::kDefaultFont, error, note);
  scene.setQuality(RenderQuality::forLevel(r.game->build(), r.game->qualityLevel()), true);
  const bool threeD = state.range(0) == 0;
  // The game is not advanced here, so each iteration draws the same scene state and only drawing
  // is timed.
  for (auto _ : state) {
    if (threeD) {
      scene.draw(r.game->scene(), r.context.framebuffer(), kW, kH);
    } else {
      ui.begin(r.context.framebuffer(), kW, kH);
      ui.drawScene(*r.game->scene(), {});
      ui.end();
    }
    glFinish();
  }
  state.SetLabel(threeD ? "3D view" : "interface");
}
BENCHMARK(BM_Part)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
