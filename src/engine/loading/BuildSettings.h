#pragma once
// assets/build.yaml: the scenes by build index and the build's own settings.
#include <map>
#include <string>
#include <vector>

struct BuildSettings {
  struct SceneEntry {
    std::string name;
    std::string file;  // relative to the assets folder
  };
  std::vector<SceneEntry> scenes;  // by build index
  std::vector<std::string> qualityNames;
  int defaultQuality = 0;
  // Every scalar under the file's other keys, by dotted path ("links.rate", "ads.banner").
  std::map<std::string, std::string> values;

  int indexOf(const std::string& name) const {
    for (size_t i = 0; i < scenes.size(); ++i)
      if (scenes[i].name == name) return static_cast<int>(i);
    return -1;
  }
};
