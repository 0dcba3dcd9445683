#pragma once
// Implemented in engine/loop/ (Game.cpp).
// Scene management and application services.
#include <string>
#include <vector>

class App {
 public:
  virtual ~App() = default;
  // Loads happen at the end of the current frame; the last request of a frame wins.
  virtual void loadScene(int buildIndex) = 0;
  virtual void loadScene(const std::string& name) = 0;
  virtual void reloadScene() = 0;
  virtual std::string activeSceneName() const = 0;
  virtual int activeSceneIndex() const = 0;  // -1 for a scene not in the build list

  // Multiplies frame time and physics; 0 stops physics steps, game time and timed waits.
  virtual void setTimeScale(float scale) = 0;
  virtual float timeScale() const = 0;

  virtual void quit() = 0;
  virtual bool quitRequested() const = 0;
  // Opens an address with the desktop's opener (an argument vector, never a shell line);
  // headless only records it in the log. Only the build settings' links ("links.*") open; any
  // other address is refused with a line in the log.
  virtual void openUrl(const std::string& url) = 0;

  // Graphics quality presets, lowest first, named in the build settings. The chosen one is kept
  // between runs (by name, in the settings store) and is where the next run starts.
  virtual int qualityLevel() const = 0;
  virtual const std::vector<std::string>& qualityNames() const = 0;
  // Costly changes (shadow maps, multisampling) apply at once only when asked to.
  virtual void setQualityLevel(int index, bool applyExpensiveChanges = true) = 0;
  void increaseQualityLevel(bool applyExpensive = true) {
    setQualityLevel(qualityLevel() + 1, applyExpensive);
  }
  void decreaseQualityLevel(bool applyExpensive = true) {
    setQualityLevel(qualityLevel() - 1, applyExpensive);
  }

  // A value of the build settings (assets/build.yaml, key path "links.rate"), or "" if absent.
  virtual std::string buildSetting(const std::string& keyPath) const = 0;

  static App& get();
  static void set(App* app);
};
