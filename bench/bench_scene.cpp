// One scene run headless for the bench table (scripts/bench): its load time, the moment its
// first frame ends, then the steady frames' cost (median, 99th percentile, worst), the physics
// step's share of it, heap allocations per steady frame and the peak resident size, as one line
// of JSON on standard output. Run from the source folder:
//   bench_scene SCENE.yaml [--warmup N] [--frames N] [--boxes N] [--zones N]
// --boxes and --zones add loose boxes and trigger zones over the yard's vehicles after loading,
// to weigh what triggers cost a step.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Log.h"
#include "engine/loop/Game.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneImpl.h"
#include "platform/physics.h"

// ---- counting heap allocations: every malloc of the process goes through these -------------

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
}

namespace {
std::atomic<bool> counting{false};
std::atomic<uint64_t> allocations{0};

void count() {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

extern "C" {
void* malloc(size_t n) noexcept {
  count();
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) noexcept {
  count();
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) noexcept {
  count();
  return __libc_realloc(p, n);
}
void* memalign(size_t alignment, size_t n) noexcept {
  count();
  return __libc_memalign(alignment, n);
}
void* aligned_alloc(size_t alignment, size_t n) noexcept {
  count();
  return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, size_t alignment, size_t n) noexcept {
  count();
  *out = __libc_memalign(alignment, n);
  return *out ? 0 : ENOMEM;
}
}

namespace {
constexpr float kFrame = 1.0f / 60;
constexpr int kDefaultWarmup = 120;  // 2 s: starts, first contacts, boxes settling
constexpr int kDefaultFrames = 600;

double unixNow() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  return v[i];
}

// Loose boxes beside the yard's vehicles, and zones among them as a yard's drop-off bays lie: four
// in a row over the pile, one on an empty patch.
void addLoad(Scene& scene, int boxes, int zones) {
  for (int i = 0; i < boxes; ++i) {
    Node* n = scene.createNode("BenchBox");
    n->setPosition({-8 + (i % 5) * 0.8f + (i / 5) * 0.1f, 0.5f + (i / 5) * 0.6f, (i / 5) * 0.8f});
    n->addComponent<RigidBody>()->mass = 10;
    n->addComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
  }
  for (int i = 0; i < zones; ++i) {
    Node* n = scene.createNode("BenchZone");
    n->setPosition(i < 4 ? Vec3{-6.5f + i * 1.2f, 0.5f, 1.2f} : Vec3{20, 0.5f, 20});
    auto* box = n->addComponent<BoxCollider>();
    box->size = {1.5f, 1, 2};
    box->isTrigger = true;
  }
}

int intArg(int argc, char** argv, const char* name, int fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
  return fallback;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr,
                 "usage: bench_scene SCENE.yaml [--warmup N] [--frames N] [--boxes N] "
                 "[--zones N]\n");
    return 2;
  }
  const std::string path = argv[1];
  const int warmup = std::max(1, intArg(argc, argv, "--warmup", kDefaultWarmup));
  const int frames = std::max(1, intArg(argc, argv, "--frames", kDefaultFrames));
  const int boxes = intArg(argc, argv, "--boxes", 0);
  const int zones = intArg(argc, argv, "--zones", 0);
  const auto dir = std::filesystem::temp_directory_path() /
                   ("cranesim-bench-scene-" + std::to_string(static_cast<long>(getpid())));
  using Clock = std::chrono::steady_clock;
  double loadMs = 0, firstFrame = 0;
  std::vector<double> times;
  double physics = 0, wheels = 0, total = 0;
  uint64_t steps = 0, allocs = 0;
  {
    Game game(Game::Options{"assets", dir.string(), 1, true});
    LoadErrors errors;
    const Clock::time_point t0 = Clock::now();
    if (!game.loadSceneNow(path, errors)) {
      for (auto& e : errors) std::fprintf(stderr, "%s\n", e.text().c_str());
      return 2;
    }
    loadMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    addLoad(*game.scene(), boxes, zones);
    game.frame(kFrame);
    firstFrame = unixNow();
    for (int i = 1; i < warmup; ++i) game.frame(kFrame);
    PhysicsWorld* world = PhysicsWorld::find(*game.scene());
    const double physics0 = world ? world->stepSeconds() : 0;
    const double wheels0 = world ? world->wheelSeconds() : 0;
    const uint64_t steps0 = world ? world->stepCount() : 0;
    times.reserve(static_cast<size_t>(frames));
    counting = true;
    for (int i = 0; i < frames; ++i) {
      const Clock::time_point a = Clock::now();
      game.frame(kFrame);
      times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - a).count());
    }
    counting = false;
    allocs = allocations.load();
    for (double t : times) total += t;
    if (world && world == PhysicsWorld::find(*game.scene())) {
      physics = (world->stepSeconds() - physics0) * 1e6;
      wheels = (world->wheelSeconds() - wheels0) * 1e6;
      steps = world->stepCount() - steps0;
    }
  }
  std::filesystem::remove_all(dir);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double n = static_cast<double>(frames);
  const double perStep = steps ? 1.0 / static_cast<double>(steps) : 0;
  std::printf(
      "{\"scene\": \"%s\", \"boxes\": %d, \"zones\": %d, \"frames\": %d, \"load_ms\": %.3f, "
      "\"first_frame_unix\": %.6f, \"frame_us_median\": %.2f, \"frame_us_p99\": %.2f, "
      "\"frame_us_max\": %.2f, \"frame_us_mean\": %.2f, \"physics_share\": %.4f, "
      "\"step_us\": %.2f, \"wheel_us_per_step\": %.2f, \"steps\": %llu, "
      "\"allocs_per_frame\": %.3f, \"peak_rss_kb\": %ld}\n",
      path.c_str(), boxes, zones, frames, loadMs, firstFrame, percentile(times, 0.5),
      percentile(times, 0.99), percentile(times, 1.0), total / n, total > 0 ? physics / total : 0,
      physics * perStep, wheels * perStep, static_cast<unsigned long long>(steps),
      static_cast<double>(allocs) / n, usage.ru_maxrss);
  return 0;
}
