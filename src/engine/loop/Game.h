#pragma once
// The running game: the active scene, the frame loop, scene loading and the app services.
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "engine/input/ControlsLayout.h"
#include "engine/input/InputState.h"
#include "engine/input/KeyLabels.h"
#include "engine/loading/BuildSettings.h"
#include "engine/loading/LoadError.h"
#include "engine/loading/SceneLoader.h"
#include "platform/app.h"

class LevelService;
class ServiceHub;
class SettingsStore;

class Game : public App {
 public:
  struct Options {
    std::string assetsDir = "assets";
    std::string dataDir;  // empty: the user's data folder
    uint32_t seed = 0;
    bool echoLog = true;
  };
  static constexpr double kMaxCatchUp = 1.0 / 3.0;  // seconds of physics per frame at most

  explicit Game(Options options);
  ~Game() override;

  // Loads now: a scene name of the build list, or a path to a scene file. On failure the
  // current scene stays and `errors` says why.
  bool loadSceneNow(const std::string& nameOrPath, LoadErrors& errors);
  // Makes a scene built in code the active one (tests, tools); its load ends here.
  bool adoptScene(std::unique_ptr<Scene> scene) { return swapIn(std::move(scene), ""); }
  // One frame of `dt` real seconds.
  void frame(float dt);

  // Problems in build.yaml, the bindings file or its labels; a program should refuse to start on
  // any.
  const LoadErrors& startupErrors() const { return startupErrors_; }
  Scene* scene() { return scene_.get(); }
  InputState& input() { return input_; }
  SettingsStore& settings() { return *settings_; }
  LevelService& levels() { return *levels_; }
  // The advert and messaging providers.
  ServiceHub& services() { return *services_; }
  const BuildSettings& build() const { return build_; }
  // What the controls do and what the keys are called (bindings/labels.yaml).
  const KeyLabels& labels() const { return labels_; }
  // The keys in force: the shipped layout with the player's choices.
  const ControlsLayout& controls() const { return controls_; }
  // The controls screen's changes, saved at once and in force from the next scene: "" when
  // done, else why not (ControlsLayout).
  std::string rebind(const std::string& action, Key k);
  bool resetControls(std::string& why);
  SceneLoader& loader() { return *loader_; }
  std::mt19937& rng() { return rng_; }
  const std::string& dataDir() const { return dataDir_; }
  long frameIndex() const { return frames_; }
  // Called after every frame (the desktop backend draws here).
  std::function<void()> afterFrame;
  // Recorded link requests (headless).
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }

  // App
  void loadScene(int buildIndex) override;
  void loadScene(const std::string& name) override;
  void reloadScene() override;
  std::string activeSceneName() const override;
  int activeSceneIndex() const override;
  void setTimeScale(float scale) override;
  float timeScale() const override;
  void quit() override { quitRequested_ = true; }
  bool quitRequested() const override { return quitRequested_; }
  void openUrl(const std::string& url) override;
  int qualityLevel() const override { return quality_; }
  const std::vector<std::string>& qualityNames() const override { return build_.qualityNames; }
  void setQualityLevel(int index, bool applyExpensiveChanges) override;
  std::string buildSetting(const std::string& keyPath) const override;
  // Set by a backend that can open links for real; returns false when it could not.
  std::function<bool(const std::string&)> linkOpener;
  std::function<void(int, bool)> qualityChanged;

 private:
  bool swapIn(std::unique_ptr<Scene> next, const std::string& nameOrPath);
  void applyPendingLoad();
  // The preset the player chose last time, kept in the settings store.
  void restoreQuality();
  void applyControls();

  Options options_;
  std::string dataDir_;
  BuildSettings build_;
  std::unique_ptr<SceneLoader> loader_;
  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<LevelService> levels_;
  std::unique_ptr<ServiceHub> services_;
  std::unique_ptr<Scene> scene_;
  std::string sceneSource_;  // what loaded the active scene (for reload)
  InputState input_;
  KeyLabels labels_;
  ControlsLayout controls_;
  std::mt19937 rng_;
  double accumulator_ = 0;
  long frames_ = 0;
  bool quitRequested_ = false;
  int quality_ = 0;
  std::string pendingLoad_;
  bool hasPendingLoad_ = false;
  std::vector<std::string> openedUrls_;
  LoadErrors startupErrors_;
};
