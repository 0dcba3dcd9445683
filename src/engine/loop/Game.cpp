/*
 * Runs the game: the constructor loads settings and data files and registers the Game as the
 * global App, then frame() drives input, fixed physics steps, frame hooks and routines for the
 * active scene. Scene changes asked for during a frame are only noted in pendingLoad_ and carried
 * out at its end, because the swap destroys the scene whose hooks may be running. loadSceneNow and
 * adoptScene swap at once, so they belong outside a frame. Problems in the data files do not stop
 * construction; they gather in startupErrors_ for the caller to check.
 */
#include "engine/loop/Game.h"

#include <cstdlib>
#include <filesystem>

#include "core/Log.h"
#include "core/Time.h"
#include "engine/input/Bindings.h"
#include "engine/levels/LevelList.h"
#include "engine/levels/LevelService.h"
#include "engine/physics/DrawnPoses.h"
#include "engine/scene/SceneImpl.h"
#include "engine/services/ServiceHub.h"
#include "engine/storage/SettingsStore.h"

namespace fs = std::filesystem;

namespace {
App* gApp = nullptr;
// The chosen quality preset, by name, so that a build that reorders its presets keeps the choice.
const std::string kQualityKey = "GraphicsQuality";

// A variable that is set but empty counts as unset. With neither usable, the folder is relative to
// the working directory.
std::string defaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/cranesim";
  if (const char* h = std::getenv("HOME"); h && *h)
    return std::string(h) + "/.local/share/cranesim";
  return ".cranesim";
}
}  // namespace

App& App::get() {
  // Asked before a Game is registered, this builds one with a data folder under the temp
  // directory. Its constructor calls App::set, so the next call finds gApp filled.
  if (!gApp) {
    static Game fallback(
        Game::Options{"assets", (fs::temp_directory_path() / "cranesim-none").string(), 0, false});
    return fallback;
  }
  return *gApp;
}
void App::set(App* app) { gApp = app; }

// rng_ reads options_, not the moved-from parameter, and relies on options_ being declared before
// it in the class.
Game::Game(Options options) : options_(std::move(options)), rng_(options_.seed) {
  Log::setEcho(options_.echoLog);
  dataDir_ = options_.dataDir.empty() ? defaultDataDir() : options_.dataDir;
  std::error_code ec;
  // The folder has to come before the log, settings, level and bindings files that are placed in
  // it.
  fs::create_directories(dataDir_, ec);
  Log::openFile(dataDir_ + "/cranesim.log");
  settings_ = std::make_unique<SettingsStore>(dataDir_ + "/settings.txt");
  loader_ = std::make_unique<SceneLoader>(options_.assetsDir);
  LoadErrors errors;
  std::string buildFile = options_.assetsDir + "/build.yaml";
  // A missing build file counts as read and leaves build_ at its defaults; only a file that fails
  // to load clears the flag.
  const bool buildRead = !fs::exists(buildFile) || loadBuildSettings(buildFile, build_, errors);
  startupErrors_.insert(startupErrors_.end(), errors.begin(), errors.end());
  // The default goes in first: restoreQuality keeps it when no usable choice is stored, and names
  // it in its warning.
  quality_ = build_.defaultQuality;
  restoreQuality();
  std::vector<LevelInfo> levels;
  std::string levelsFile = options_.assetsDir + "/levels.yaml";
  // `errors` is emptied before each load, since the whole list is copied to startupErrors_ and old
  // entries would appear twice.
  errors.clear();
  // Levels name scenes of the build list: without it each would be a false error of their own.
  if (buildRead && fs::exists(levelsFile) && !loadLevelList(levelsFile, levels, errors, &build_))
    startupErrors_.insert(startupErrors_.end(), errors.begin(), errors.end());
  levels_ = std::make_unique<LevelService>(std::move(levels), dataDir_ + "/levels.txt");
  std::string bindingsFile = options_.assetsDir + "/bindings/default.yaml";
  errors.clear();
  if (fs::exists(bindingsFile)) {
    if (controls_.load(bindingsFile, dataDir_ + "/bindings.yaml", errors)) {
      applyControls();
    } else {
      startupErrors_.insert(startupErrors_.end(), errors.begin(), errors.end());
    }
    // Checked in every mode: a binding the help cannot explain is a data error.
    errors.clear();
    if (!labels_.load(options_.assetsDir + "/bindings/labels.yaml", bindingsFile, errors))
      startupErrors_.insert(startupErrors_.end(), errors.begin(), errors.end());
  }
  errors.clear();
  services_ =
      std::make_unique<ServiceHub>(build_, options_.assetsDir, dataDir_, *settings_, errors);
  startupErrors_.insert(startupErrors_.end(), errors.begin(), errors.end());
  // These are global, so values left by an earlier Game in the same process must be reset.
  Time::timeScale = 1;
  Time::gameTime = 0;
  Time::realTime = 0;
  Time::frameCount = 0;
  Settings::set(settings_.get());
  Levels::set(levels_.get());
  Input::set(&input_);
  App::set(this);
}

Game::~Game() {
  if (scene_) {
    // The scene is made current while it is destroyed, so that teardown code asking for the
    // current scene gets this one.
    setCurrentScene(scene_.get());
    scene_.reset();
  }
  setCurrentScene(nullptr);
  services_.reset();
  if (settings_) settings_->save();
  // Another Game may have registered since; its pointer is then left in place.
  if (gApp == this) App::set(nullptr);
  Settings::set(nullptr);
  if (&Levels::get() == levels_.get()) Levels::set(nullptr);
  if (&Input::get() == &input_) Input::set(nullptr);
  Log::closeFile();
}

bool Game::loadSceneNow(const std::string& nameOrPath, LoadErrors& errors) {
  std::string file = nameOrPath, name = nameOrPath;
  // A build list name wins over a file of the same name; the path is tried only when indexOf finds
  // nothing.
  int index = build_.indexOf(nameOrPath);
  if (index >= 0) {
    file = options_.assetsDir + "/" + build_.scenes[index].file;
  } else if (!fs::exists(nameOrPath)) {
    errors.push_back({nameOrPath, 0, 0,
                      "no scene named \"" + nameOrPath + "\" in the build list and no such file"});
    return false;
  } else {
    name = fs::path(nameOrPath).stem().string();
    // A file of the build list keeps its build name.
    for (auto& s : build_.scenes)
      if (fs::exists(options_.assetsDir + "/" + s.file) &&
          fs::equivalent(options_.assetsDir + "/" + s.file, nameOrPath))
        name = s.name;
  }
  // The new scene is loaded while the old one still exists, so a failure returns before anything
  // has been swapped.
  auto next = loader_->load(file, name, errors);
  if (!next) return false;
  return swapIn(std::move(next), nameOrPath);
}

bool Game::swapIn(std::unique_ptr<Scene> next, const std::string& nameOrPath) {
  if (scene_) {
    setCurrentScene(scene_.get());
    scene_.reset();
  }
  scene_ = std::move(next);
  // An adopted scene passes "" here, which makes reloadScene do nothing.
  sceneSource_ = nameOrPath;
  auto& impl = scene_->impl();
  impl.rng = &rng_;
  impl.loader = loader_.get();
  // Physics time left over from the old scene must not step the new one. Game time restarts as
  // well, while real time and the frame count run on.
  accumulator_ = 0;
  Time::gameTime = 0;
  setCurrentScene(scene_.get());
  // What the last scene asked of the pointer is not the next one's.
  input_.resetPointer();
  // Comes last because by now the scene is current and has its random generator and loader.
  impl.endLoad();
  Log::info("scene loaded: " + scene_->name());
  return true;
}

void Game::frame(float dt) {
  Scene* s = scene_.get();
  ++frames_;
  Time::frameCount = frames_;
  Time::unscaledDelta = dt;
  Time::frameDelta = dt * Time::timeScale;
  Time::realTime += static_cast<double>(dt);
  input_.beginFrame(dt);
  // Without a scene the clock and input still advance, and a pending load can bring in the first
  // one.
  if (!s) {
    applyPendingLoad();
    return;
  }
  setCurrentScene(s);
  services_->frame();
  auto& impl = s->impl();
  for (auto& [id, sys] : impl.systems) sys->beginFrame();
  impl.runPendingStarts();

  accumulator_ += static_cast<double>(dt) * static_cast<double>(Time::timeScale);
  // Caps the catch-up after a long frame: at normal speed a 0.5 s frame leaves 1/3 s to simulate
  // and drops the rest. Game time below still advances by the full 0.5 s.
  if (accumulator_ > kMaxCatchUp) accumulator_ = kMaxCatchUp;
  constexpr float kStep = Time::kPhysicsStep;
  constexpr double kStepSeconds = kStep;  // the accumulator counts in doubles
  // The small tolerance lets a step run when rounding leaves the sum a hair short. The time scale
  // is tested every round because a hook may pause the game between steps.
  while (accumulator_ + 1e-9 >= kStepSeconds && Time::timeScale > 0) {
    accumulator_ -= kStepSeconds;
    Time::inPhysicsStep = true;
    impl.runPhysicsHooks();
    for (auto& [id, sys] : impl.systems) sys->physicsStep(kStep);
    Time::inPhysicsStep = false;
    // Starts whatever the step left pending before the next step runs.
    impl.runPendingStarts();
  }
  // What remains is the way into the next step: if a step were 0.02 s, 0.05 s would run two and
  // leave 0.01, a fraction of 0.5.
  if (DrawnPoses* world = DrawnPoses::find(*s))
    world->setStepFraction(static_cast<float>(accumulator_ / kStepSeconds));
  Time::gameTime += static_cast<double>(dt) * static_cast<double>(Time::timeScale);

  impl.runFrameHooks();
  impl.runRoutines();
  impl.runAfterFrameHooks();
  for (auto& [id, sys] : impl.systems) sys->endFrame();
  impl.finishFrame();
  if (afterFrame) afterFrame();
  // Must stay last: a load destroys the scene that `s` and `impl` refer to.
  applyPendingLoad();
}

void Game::applyPendingLoad() {
  if (!hasPendingLoad_) return;
  // Cleared before loading, so that a request made while the new scene starts is kept for the next
  // frame.
  hasPendingLoad_ = false;
  LoadErrors errors;
  if (!loadSceneNow(pendingLoad_, errors))
    for (auto& e : errors) Log::error(e.text());
}

void Game::loadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(build_.scenes.size())) {
    Log::error("no scene with build index " + std::to_string(buildIndex));
    return;
  }
  // Requests share one slot, so the last valid one before the frame ends wins. A refused one
  // leaves an earlier request standing.
  pendingLoad_ = build_.scenes[buildIndex].name;
  hasPendingLoad_ = true;
}

void Game::loadScene(const std::string& name) {
  if (build_.indexOf(name) < 0 && !fs::exists(name)) {
    Log::error("no scene named \"" + name + "\"");
    return;
  }
  pendingLoad_ = name;
  hasPendingLoad_ = true;
}

void Game::reloadScene() {
  if (sceneSource_.empty()) return;
  pendingLoad_ = sceneSource_;
  hasPendingLoad_ = true;
}

std::string Game::activeSceneName() const { return scene_ ? scene_->name() : std::string(); }

int Game::activeSceneIndex() const { return scene_ ? build_.indexOf(scene_->name()) : -1; }

// Hands the layout in controls_ to input_, so it has to follow each successful load, rebind or
// reset.
void Game::applyControls() {
  const Bindings& b = controls_.bindings();
  input_.setAxes(b.axes);
  input_.setKeyLayout(b.keys);
  std::vector<NamedKey> mine;
  for (const auto& [name, key] : controls_.player().keys) mine.push_back({name, key});
  input_.setPlayerKeys(std::move(mine));
}

std::string Game::rebind(const std::string& action, Key k) {
  std::string why = controls_.rebind(action, k);
  // An empty reason means the change was made; otherwise input_ is left alone.
  if (why.empty()) applyControls();
  return why;
}

bool Game::resetControls(std::string& why) {
  if (!controls_.reset(why)) return false;
  applyControls();
  return true;
}

// A negative scale becomes 0, which stops the physics steps and game time.
void Game::setTimeScale(float scale) { Time::timeScale = scale < 0 ? 0 : scale; }
float Game::timeScale() const { return Time::timeScale; }

void Game::openUrl(const std::string& url) {
  // Only the build's own links: nothing a scene or a script names can make the desktop open it.
  bool listed = false;
  // The rfind from position 0 is a prefix test: only values under keys starting with "links."
  // count.
  for (const auto& [key, value] : build_.values)
    listed = listed || (key.rfind("links.", 0) == 0 && value == url && !url.empty());
  if (!listed) {
    Log::warning("link refused, not one of the build's links: " + url);
    return;
  }
  // Recorded before the opener is tried, so a listed link appears here whether or not it opens.
  openedUrls_.push_back(url);
  if (linkOpener && linkOpener(url)) {
    Log::info("opened link: " + url);
    return;
  }
  Log::info("link requested: " + url);
}

void Game::setQualityLevel(int index, bool applyExpensiveChanges) {
  int n = static_cast<int>(build_.qualityNames.size());
  if (n == 0) return;
  // Clamped, not refused: with three presets 7 becomes 2 and -1 becomes 0.
  index = index < 0 ? 0 : (index >= n ? n - 1 : index);
  quality_ = index;
  settings_->setString(kQualityKey, build_.qualityNames[static_cast<size_t>(index)]);
  if (qualityChanged) qualityChanged(index, applyExpensiveChanges);
}

// Needs quality_ to be a valid index already, since the warning looks up its name.
void Game::restoreQuality() {
  const auto& names = build_.qualityNames;
  if (names.empty() || !settings_->has(kQualityKey)) return;
  // An entry of another type reads as "", which names no preset.
  const std::string stored = settings_->getString(kQualityKey);
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == stored) {
      quality_ = static_cast<int>(i);
      return;
    }
  Log::warning(settings_->path() + ": \"" + kQualityKey + "\" holds \"" + stored +
               "\", not a quality preset of the build; starting at \"" +
               names[static_cast<size_t>(quality_)] + "\"");
}

// An unknown key reads as an empty string, the same as a key whose value is empty.
std::string Game::buildSetting(const std::string& keyPath) const {
  auto it = build_.values.find(keyPath);
  return it == build_.values.end() ? std::string() : it->second;
}
