// cranesim_soak: plays one level for a long stretch of seeded random player input and watches
// the run. The input is written out first as a play script, so any failure replays with
// `cranesim --headless --play FILE`. Fails on a crash, a non-finite pose or velocity of a body,
// a dynamic body more than 1 m below the ground under it, resident memory growing more than
// 10 MiB past its size at the end of the first window, or the median frame time of the last
// window 25 % above the first. A window is a game minute, or half the run when it is shorter.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "core/Log.h"
#include "engine/input/Bindings.h"
#include "engine/loop/Game.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/play/PlayRunner.h"
#include "engine/play/PlayScript.h"
#include "engine/scene/SceneImpl.h"
#include "engine/ui/UiSystem.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFramesPerSecond = 60;
constexpr long kWindowFrames = 60L * kFramesPerSecond;
constexpr float kMaxDepthBelowGround = 1;
constexpr double kMaxGrowthMiB = 10;
constexpr double kMaxSlowdown = 1.25;
// Frames are timed in this thread's CPU time, so other programs on the machine do not count; a
// rise under this much is the clock's and the caches' noise on frames of a few tens of µs.
constexpr double kFrameNoiseMs = 0.02;
constexpr int kGroundCheckEvery = 30;  // frames
constexpr int kMemoryCheckEvery = 60;  // frames
constexpr int kMaxHeldKeys = 3;

// Controls that leave or stop the level: random input pressing them would soak a menu instead.
bool leavesLevel(const std::string& name) {
  for (const char* n : {"Next", "Retry", "Home", "Pause", "Resume", "Restart", "Menu", "Back",
                        "Play", "Quit", "Exit"})
    if (name == n) return true;
  return false;
}

void collectControls(const Node& n, UiSystem& ui, std::vector<std::string>& out) {
  Vec2 centre;
  if ((n.getComponent<Button>() || n.getComponent<Toggle>() || n.getComponent<EventTrigger>()) &&
      !leavesLevel(n.name()) && ui.screenCenterOf(n, centre))
    out.push_back(n.path());
  for (const Node* c : n.children()) collectControls(*c, ui, out);
}

// The on-screen controls of the level as it loads, by path.
bool levelControls(const std::string& assets, const std::string& level,
                   std::vector<std::string>& out) {
  Game game(Game::Options{assets, (fs::temp_directory_path() / "cranesim-soak-probe").string(), 0,
                          false});
  LoadErrors errors;
  if (!game.startupErrors().empty() || !game.loadSceneNow(level, errors)) {
    for (auto& e : game.startupErrors()) std::cerr << e.text() << "\n";
    for (auto& e : errors) std::cerr << e.text() << "\n";
    return false;
  }
  auto& ui = game.scene()->impl().system<UiSystem>();
  for (const Node* r : game.scene()->roots()) collectControls(*r, ui, out);
  return true;
}

// The keys a player of the level may press: every binding and axis key of the shipped layout
// (hotkeys press the on-screen buttons, which are chosen separately).
void playerKeys(const std::string& assets, std::vector<std::string>& keys,
                std::vector<std::string>& axisKeys) {
  Bindings b;
  LoadErrors errors;
  if (!loadBindings(assets + "/bindings/default.yaml", b, errors)) return;
  auto add = [](std::vector<std::string>& to, Key k) {
    if (k == Key::None) return;
    std::string name(keyName(k));
    if (std::find(to.begin(), to.end(), name) == to.end()) to.push_back(name);
  };
  for (const NamedKey& k : b.keys) add(keys, k.key);
  for (const KeyAxis& a : b.axes)
    for (Key k : {a.positive, a.negative, a.altPositive, a.altNegative}) {
      add(keys, k);
      add(axisKeys, k);
    }
}

std::string quoted(const std::string& s) {
  std::string q = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

// The random session as a play script.
void writeScript(const std::string& path, const std::string& level, uint32_t seed, long frames,
                 const std::vector<std::string>& keys, const std::vector<std::string>& driveKeys,
                 const std::vector<std::string>& controls) {
  std::mt19937 random(seed);
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
  auto pick = [&](const std::vector<std::string>& from) -> const std::string& {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
  };
  std::ofstream out(path);
  out << "# Soak input for level " << level << ", seed " << seed << " (cranesim_soak).\n"
      << "scene: " << quoted(level) << "\nseed: " << seed << "\nsteps:\n";
  // A player starts the engine first and leaves it running; pressed at random it would be off
  // half the time and most of the input would do nothing.
  std::vector<std::string> pool;
  for (const std::string& c : controls) {
    if (c.size() >= 7 && c.compare(c.size() - 7, 7, "/Engine") == 0)
      out << "  - click: " << quoted(c) << "\n";
    else
      pool.push_back(c);
  }
  std::vector<std::string> held;
  std::string pressed;
  long at = 0;
  while (at < frames) {
    const long gap =
        std::min<long>(frames - at, std::uniform_int_distribution<long>(6, 180)(random));
    out << "  - frames: " << gap << "\n";
    at += gap;
    if (at >= frames) break;
    const double roll = std::uniform_real_distribution<double>(0, 1)(random);
    if (roll < 0.45 && !keys.empty()) {
      // Driving and steering keys are what a player holds most.
      const std::string& k = chance(0.4) && !driveKeys.empty() ? pick(driveKeys) : pick(keys);
      auto it = std::find(held.begin(), held.end(), k);
      if (it != held.end()) {
        out << "  - release: [" << quoted(k) << "]\n";
        held.erase(it);
      } else if (static_cast<int>(held.size()) < kMaxHeldKeys || chance(0.1)) {
        out << "  - hold: [" << quoted(k) << "]\n";
        held.push_back(k);
      } else {
        out << "  - release: [" << quoted(held.front()) << "]\n";
        held.erase(held.begin());
      }
    } else if (roll < 0.6 && !keys.empty()) {
      out << "  - tap: " << quoted(pick(keys)) << "\n";
    } else if (roll < 0.7) {
      std::uniform_int_distribution<int> d(-60, 60);
      out << "  - mouse: {dx: " << d(random) << ", dy: " << d(random) << "}\n";
    } else if (roll < 0.75) {
      out << "  - scroll: " << (chance(0.5) ? 1 : -1) << "\n";
    } else if (!pool.empty()) {
      if (!pressed.empty()) {
        out << "  - unpress: " << quoted(pressed) << "\n";
        pressed.clear();
      } else if (chance(0.5)) {
        out << "  - click: " << quoted(pick(pool)) << "\n";
      } else {
        pressed = pick(pool);
        out << "  - press: " << quoted(pressed) << "\n";
      }
    }
  }
  if (!pressed.empty()) out << "  - unpress: " << quoted(pressed) << "\n";
  for (const std::string& k : held) out << "  - release: [" << quoted(k) << "]\n";
}

double residentMiB() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) /
         (1024.0 * 1024.0);
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Watches every frame of the run.
class SoakWatch {
 public:
  SoakWatch(std::string level, long frames)
      : level_(std::move(level)), window_(std::min(kWindowFrames, std::max(1L, frames / 2))) {
    first_.reserve(static_cast<size_t>(window_));
    last_.assign(static_cast<size_t>(window_), 0);
    bodies_.reserve(256);
  }

  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }

  void frame(Game& game) {
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    const double now = static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
    if (frame_ > 0) {
      const double ms = now - lastTick_;
      if (static_cast<long>(first_.size()) < window_) first_.push_back(ms);
      last_[static_cast<size_t>((frame_ - 1) % window_)] = ms;
    }
    lastTick_ = now;
    ++frame_;
    Scene* scene = game.scene();
    if (!scene) return;
    if (scene->name() != level_) ++framesAway_;
    bodies_.clear();
    for (Node* r : scene->roots()) collectBodies(*r);
    for (RigidBody* b : bodies_) checkFinite(*b);
    if (frame_ % kGroundCheckEvery == 0)
      if (PhysicsWorld* w = PhysicsWorld::find(*scene))
        for (RigidBody* b : bodies_) checkGround(*w, *b);
    if (frame_ % kMemoryCheckEvery == 0 || frame_ == window_) {
      const double rss = residentMiB();
      if (frame_ == window_) baselineMiB_ = rss;
      if (frame_ > window_) peakMiB_ = std::max(peakMiB_, rss);
    }
  }

  // The end-of-run checks and the figures; false when one failed.
  bool finish(std::ostream& out) {
    const double growth = baselineMiB_ > 0 ? std::max(0.0, peakMiB_ - baselineMiB_) : 0;
    std::vector<double> lastWindow(
        last_.begin(), last_.begin() + std::min<long>(window_, std::max(0L, frame_ - 1)));
    const double firstMedian = median(first_), lastMedian = median(lastWindow);
    out << "soak: " << frame_ << " frames (" << static_cast<double>(frame_) / kFramesPerSecond / 60
        << " game minutes), " << bodiesSeen_ << " body checks, lowest clearance above ground "
        << (lowestClearance_ < 1e9f ? std::to_string(lowestClearance_) + " m (" + lowestAt_ + ")"
                                    : "n/a")
        << ", " << framesAway_ << " frames outside the level, top body speed " << topSpeed_
        << " m/s (" << topSpeedAt_ << ")\n"
        << "soak: memory " << baselineMiB_ << " MiB after the first window, peak " << peakMiB_
        << " MiB after it (growth " << growth << " MiB)\n"
        << "soak: median frame " << firstMedian << " ms in the first window, " << lastMedian
        << " ms in the last (" << window_ << " frames each)\n";
    if (failed()) return false;
    if (growth > kMaxGrowthMiB)
      failure_ = "memory grew " + std::to_string(growth) + " MiB after the first window";
    else if (firstMedian > 0 && lastMedian > kMaxSlowdown * firstMedian &&
             lastMedian - firstMedian > kFrameNoiseMs)
      failure_ = "the median frame time rose from " + std::to_string(firstMedian) + " ms to " +
                 std::to_string(lastMedian) + " ms";
    return !failed();
  }

 private:
  void collectBodies(Node& n) {
    if (!n.activeInHierarchy()) return;
    if (auto* b = n.getComponent<RigidBody>(); b && !b->isKinematic) bodies_.push_back(b);
    for (Node* c : n.children()) collectBodies(*c);
  }

  void fail(const RigidBody& b, const std::string& what) {
    if (failure_.empty())
      failure_ = "frame " + std::to_string(frame_) + ": " + b.node().path() + ": " + what;
  }

  void checkFinite(const RigidBody& b) {
    ++bodiesSeen_;
    const Node& n = b.node();
    const Quat q = n.rotation();
    if (!finite(n.position()) || !std::isfinite(q.x) || !std::isfinite(q.y) ||
        !std::isfinite(q.z) || !std::isfinite(q.w))
      fail(b, "pose is not finite");
    else if (!finite(b.velocity) || !finite(b.angularVelocity))
      fail(b, "velocity is not finite");
    else if (const float v = b.velocity.length(); v > topSpeed_) {
      topSpeed_ = v;
      topSpeedAt_ = b.node().path() + " at frame " + std::to_string(frame_);
    }
  }

  // The ground under a body is the lowest static surface straight below a point high above it;
  // surfaces of other bodies are passed through, and so are roofs over it.
  void checkGround(PhysicsWorld& world, const RigidBody& b) {
    const Vec3 p = b.node().position();
    if (!finite(p)) return;
    Vec3 from{p.x, p.y + 500, p.z};
    bool found = false;
    float ground = 0;
    RaycastHit hit;
    for (int i = 0; i < 32 && world.raycast(from, {0, -1, 0}, 10000, hit, false); ++i) {
      if (!hit.rigidbody()) {
        found = true;
        ground = hit.point.y;
      }
      from = {p.x, hit.point.y - 0.01f, p.z};
    }
    if (!found) return;
    if (p.y - ground < lowestClearance_) {
      lowestClearance_ = p.y - ground;
      lowestAt_ = b.node().path() + " at frame " + std::to_string(frame_);
    }
    if (p.y < ground - kMaxDepthBelowGround)
      fail(b, "at y " + std::to_string(p.y) + ", more than 1 m below the ground at " +
                  std::to_string(ground));
  }

  std::string level_;
  long window_;
  long frame_ = 0;
  long framesAway_ = 0;
  long bodiesSeen_ = 0;
  float lowestClearance_ = 1e10f;
  float topSpeed_ = 0;
  std::string topSpeedAt_, lowestAt_;  // which body, when
  double lastTick_ = 0;                // ms of CPU time
  std::vector<double> first_, last_;
  double baselineMiB_ = 0, peakMiB_ = 0;
  std::vector<RigidBody*> bodies_;
  std::string failure_;
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"cranesim_soak: a level under long random input"};
  std::string level, assets = "assets", out;
  double minutes = 60;
  uint32_t seed = 1;
  app.add_option("--level", level, "A scene name of the build list")->required();
  app.add_option("--minutes", minutes, "Game minutes to play")->check(CLI::PositiveNumber);
  app.add_option("--seed", seed, "Seeds the input and the game");
  app.add_option("--assets", assets, "The game's data folder");
  app.add_option("--out", out, "Where the play script goes (default soak-LEVEL-SEED.yaml)");
  CLI11_PARSE(app, argc, argv);
  if (out.empty()) out = "soak-" + level + "-" + std::to_string(seed) + ".yaml";

  const long frames = std::lround(minutes * 60 * kFramesPerSecond);
  std::vector<std::string> controls;
  if (!levelControls(assets, level, controls)) return PlayRunner::kInvalid;
  std::vector<std::string> keys, axisKeys;
  playerKeys(assets, keys, axisKeys);
  writeScript(out, level, seed, frames, keys, axisKeys, controls);
  std::cerr << "soak: level " << level << ", seed " << seed << ", " << frames << " frames, "
            << keys.size() << " keys, " << controls.size() << " on-screen controls; input in "
            << out << " (replay: cranesim --headless --play " << out << ")\n";

  PlayScript script;
  LoadErrors errors;
  if (!loadPlayScript(out, script, errors)) {
    for (auto& e : errors) std::cerr << e.text() << "\n";
    return PlayRunner::kInvalid;
  }
  SoakWatch watch(level, frames);
  PlayOptions options;
  options.assetsDir = assets;
  options.echoLog = false;
  options.progressEvery = 0;
  options.onGameCreated = [&watch](Game& game) {
    game.afterFrame = [&watch, &game] { watch.frame(game); };
  };
  options.stopRequested = [&watch] { return watch.failed(); };
  const auto start = std::chrono::steady_clock::now();
  PlayRunner runner(script, options, std::cerr);
  const int status = runner.run();
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const bool held = watch.finish(std::cerr);
  std::cerr << "soak: " << wall << " s of wall time\n";
  if (!held) {
    std::cerr << "soak: FAILED: " << watch.failure() << "\n";
    return 1;
  }
  if (status != PlayRunner::kPassed) {
    std::cerr << "soak: the play stopped with status " << status << "\n";
    return status;
  }
  std::cerr << "soak: passed\n";
  return 0;
}
