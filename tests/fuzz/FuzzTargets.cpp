#include "FuzzTargets.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/Log.h"
#include "engine/input/Bindings.h"
#include "engine/input/KeyLabels.h"
#include "engine/input/PlayerBindings.h"
#include "engine/levels/LevelList.h"
#include "engine/levels/LevelProfile.h"
#include "engine/loading/SceneLoader.h"
#include "engine/loop/Game.h"
#include "engine/play/PlayScript.h"
#include "engine/services/PushMessageFile.h"
#include "engine/storage/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

const std::string kAssets = std::string(CRANESIM_SOURCE_DIR) + "/assets";
// Enough for every behaviour's start and a couple of physics steps.
constexpr int kStartedFrames = 4;

// One folder per process for the readers that take a path; emptied before each input, so a
// file set aside as damaged never piles up. Never destroyed: the exit handler that removes it
// runs after every static destructor.
const fs::path& scratch() {
  static const fs::path& dir = *[] {
    auto* d =
        new fs::path(fs::temp_directory_path() / ("cranesim-fuzz-" + std::to_string(::getpid())));
    fs::remove_all(*d);
    fs::create_directories(*d);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(scratch(), ec);
    });
    return d;
  }();
  return dir;
}

std::string freshFile(const std::string& name, const std::string& input) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(scratch(), ec)) fs::remove_all(e.path(), ec);
  std::string path = (scratch() / name).string();
  std::ofstream(path, std::ios::binary) << input;
  return path;
}

std::string readBack(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A reader that kept a file must write back what it read: saving again gives the same bytes.
template <class Store>
void checkRoundTrip(const std::string& name, const std::string& input) {
  std::string path = freshFile(name, input);
  {
    Store kept(path);
    if (!fs::exists(path)) return;  // refused and set aside
    if (!kept.save()) std::abort();
  }
  std::string once = readBack(path);
  {
    Store again(path);
    if (!again.save()) std::abort();
  }
  if (readBack(path) != once) {
    std::fprintf(stderr, "%s: a second load and save changed the file\n", name.c_str());
    std::abort();
  }
}

void quiet() { Log::setEcho(false); }

void runScene(const std::string& input) {
  quiet();
  std::string path = freshFile("scene.yaml", input);
  SceneLoader loader(kAssets);
  LoadErrors errors;
  loader.load(path, "fuzz", errors);
  Log::clear();
}

// The scene started in a game and run a few frames: what a scene file can do to the behaviours
// and the physics it wires up, not only to the loader.
void runSceneStarted(const std::string& input) {
  quiet();
  std::string path = freshFile("started.yaml", input);
  // A game of its own for every input, so a finding replays from its input alone.
  Game game(Game::Options{kAssets, (scratch() / "data").string(), 1, false});
  Log::closeFile();  // its log file would only grow with every input
  LoadErrors errors;
  if (game.loadSceneNow(path, errors))
    for (int i = 0; i < kStartedFrames; ++i) game.frame(1.0f / 60);
  Log::clear();
}

void runPrefab(const std::string& input) {
  quiet();
  std::string path = freshFile("prefab.yaml", input);
  SceneLoader loader(kAssets);
  Template t;
  LoadErrors errors;
  loader.loadTemplate(path, t, errors);
  Log::clear();
}

void runPlay(const std::string& input) {
  quiet();
  PlayScript script;
  LoadErrors errors;
  parsePlayScript(input, "fuzz.yaml", script, errors);
  Log::clear();
}

void runSettings(const std::string& input) {
  quiet();
  checkRoundTrip<SettingsStore>("settings.txt", input);
  Log::clear();
}

void runLevelProfile(const std::string& input) {
  quiet();
  checkRoundTrip<LevelProfile>("levels.txt", input);
  Log::clear();
}

void runBindings(const std::string& input) {
  quiet();
  std::string path = freshFile("bindings.yaml", input);
  Bindings b;
  LoadErrors errors;
  loadBindings(path, b, errors);
  Log::clear();
}

// The player's own keys, read against the shipped layout as the game reads them.
void runPlayerBindings(const std::string& input) {
  quiet();
  static const Bindings shipped = [] {
    Bindings b;
    LoadErrors errors;
    loadBindings(kAssets + "/bindings/default.yaml", b, errors);
    return b;
  }();
  PlayerBindings out;
  LoadErrors errors;
  if (parsePlayerBindings(input, "bindings.yaml", shipped, out, errors))
    parsePlayerBindings(playerBindingsText(out), "bindings.yaml", shipped, out, errors);
  Log::clear();
}

// A push message as the inbox file or the broker's payload gives it.
void runPushMessage(const std::string& input) {
  quiet();
  PushMessage m;
  LoadErrors errors;
  parsePushMessage("inbox/message.yaml", input, m, errors);
  Log::clear();
}

void runKeyLabels(const std::string& input) {
  quiet();
  std::string path = freshFile("labels.yaml", input);
  KeyLabels labels;
  LoadErrors errors;
  labels.load(path, kAssets + "/bindings/default.yaml", errors);
  Log::clear();
}

void runBuildSettings(const std::string& input) {
  quiet();
  std::string path = freshFile("build.yaml", input);
  BuildSettings b;
  LoadErrors errors;
  loadBuildSettings(path, b, errors);
  Log::clear();
}

void runLevelList(const std::string& input) {
  quiet();
  static const BuildSettings build = [] {
    BuildSettings b;
    LoadErrors errors;
    loadBuildSettings(kAssets + "/build.yaml", b, errors);
    return b;
  }();
  std::vector<LevelInfo> levels;
  LoadErrors errors;
  parseLevelList(input, "levels.yaml", levels, errors, &build);
  Log::clear();
}

}  // namespace

const std::vector<FuzzTarget>& fuzzTargets() {
  static const std::vector<FuzzTarget> targets{
      {"scene", {"assets/scenes/*.yaml", "tests/engine/fixtures/loader/scenes/*.yaml"}, runScene},
      {"scene-started", {"assets/scenes/*.yaml"}, runSceneStarted},
      {"prefab",
       {"assets/scenes/prefabs/*.yaml", "tests/engine/fixtures/loader/prefabs/*.yaml"},
       runPrefab},
      {"play", {"assets/plays/*.yaml"}, runPlay},
      {"settings", {}, runSettings},
      {"level-profile", {}, runLevelProfile},
      {"bindings", {"assets/bindings/default.yaml"}, runBindings},
      {"player-bindings", {"tests/fuzz/seeds/player-bindings/*.yaml"}, runPlayerBindings},
      {"key-labels", {"assets/bindings/labels.yaml"}, runKeyLabels},
      {"build-settings", {"assets/build.yaml"}, runBuildSettings},
      {"level-list", {"assets/levels.yaml"}, runLevelList},
      {"push-message",
       {"tests/fuzz/seeds/push-message/*.yaml", "tests/fuzz/seeds/push-message/*.json"},
       runPushMessage},
  };
  return targets;
}

const FuzzTarget* findFuzzTarget(const std::string& name) {
  for (const FuzzTarget& t : fuzzTargets())
    if (name == t.name) return &t;
  return nullptr;
}
