#pragma once
// Reads scene and prefab files (YAML) into a Scene, validating everything first.
#include <map>
#include <memory>
#include <string>

#include "engine/loading/BuildSettings.h"
#include "engine/loading/LoadError.h"
#include "platform/scene.h"

class SceneLoader {
 public:
  explicit SceneLoader(std::string assetsDir);
  ~SceneLoader();

  // Builds the scene described by `file` (a path, absolute or relative to the working folder).
  // On any error returns nullptr with every error found in `errors`; nothing has started.
  // On success the scene is still in its loading state: the caller ends it with
  // scene->impl().endLoad() once it is current, which runs onCreate in creation order.
  std::unique_ptr<Scene> load(const std::string& file, const std::string& sceneName,
                              LoadErrors& errors);

  // A prefab file, parsed once and cached. Paths are relative to the assets folder.
  bool loadTemplate(const std::string& path, Template& out, LoadErrors& errors);
  // Builds a copy of a template under `parent` at a world pose; its behaviours are created
  // (onCreate) before this returns. A prefab that leaves required references to its instances
  // (needs) cannot be built from code: that is logged and nothing is built (nullptr).
  Node* instantiate(Scene& scene, const Template& t, Vec3 position, Quat rotation, Node* parent);

  const std::string& assetsDir() const { return assetsDir_; }

  struct Impl;

 private:
  std::string assetsDir_;
  std::unique_ptr<Impl> impl_;
};

bool loadBuildSettings(const std::string& file, BuildSettings& out, LoadErrors& errors);
