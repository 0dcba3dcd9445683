#include "engine/levels/LevelList.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <set>

#include "engine/loading/YamlFile.h"
#include "engine/storage/AtomicFile.h"

namespace {
// The level-select tile draws a star each: more would not fit its width.
constexpr int kMostStars = 5;

bool readText(const std::string& file, const YAML::Node& n, const char* what, std::string& out,
              LoadErrors& errors) {
  return YamlReader(file, errors).readNonEmptyText(n, what, out);
}
// Levels that unlock each other round a loop can never be opened: each such loop is reported once,
// at the `unlocked_by` of its first level in the file.
void reportUnlockCycles(const std::string& file, const std::vector<LevelInfo>& levels,
                        const std::vector<YAML::Node>& unlockMarks, LoadErrors& errors) {
  auto indexOf = [&](const std::string& name) {
    for (size_t i = 0; i < levels.size(); ++i)
      if (levels[i].name == name) return static_cast<int>(i);
    return -1;
  };
  std::vector<int> next(levels.size(), -1);
  for (size_t i = 0; i < levels.size(); ++i)
    if (levels[i].unlockedBy != levels[i].name) next[i] = indexOf(levels[i].unlockedBy);
  // 0 unvisited, 1 on the current walk, 2 done: each level has one `unlocked_by`, so a walk is a
  // chain and a loop is met as a level already on it.
  std::vector<int> state(levels.size(), 0);
  for (size_t start = 0; start < levels.size(); ++start) {
    std::vector<int> walk;
    int i = static_cast<int>(start);
    while (i >= 0 && state[i] == 0) {
      state[i] = 1;
      walk.push_back(i);
      i = next[i];
    }
    if (i >= 0 && state[i] == 1) {
      // Named from its first level in the file, each followed by the one that unlocks it.
      std::vector<int> members(std::find(walk.begin(), walk.end(), i), walk.end());
      std::rotate(members.begin(), std::min_element(members.begin(), members.end()), members.end());
      const int first = members.front();
      std::string loop;
      for (int m : members) loop += (loop.empty() ? "\"" : " -> \"") + levels[m].name + "\"";
      errors.push_back(yamlErrorAt(file, unlockMarks[first],
                                   "levels unlock each other in a loop, so none of them can "
                                   "open: " +
                                       loop));
    }
    for (int w : walk) state[w] = 2;
  }
}

void readLevels(const YAML::Node& root, const std::string& file, const BuildSettings* build,
                std::vector<LevelInfo>& levels, LoadErrors& errors) {
  if (!root.IsMap()) {
    errors.push_back(yamlErrorAt(file, root, "a level list is a map with `levels:`"));
    return;
  }
  for (auto it = root.begin(); it != root.end(); ++it)
    if (it->first.Scalar() != "levels")
      errors.push_back(yamlErrorAt(file, it->first, "unknown key '" + it->first.Scalar() + "'"));
  const YAML::Node list = root["levels"];
  if (!list || !list.IsSequence()) {
    errors.push_back(yamlErrorAt(file, list ? list : root, "`levels:` takes a list of levels"));
    return;
  }

  std::vector<YAML::Node> unlockMarks;
  std::set<std::string> names;
  for (const YAML::Node& entry : list) {
    if (!entry.IsMap()) {
      errors.push_back(yamlErrorAt(file, entry, "a level is a map {name: ..., scene: ...}"));
      continue;
    }
    LevelInfo level;
    YAML::Node unlock, scene;
    bool hasName = false, hasScene = false;
    for (auto it = entry.begin(); it != entry.end(); ++it) {
      const std::string key = it->first.Scalar();
      const YAML::Node value = it->second;
      if (key == "name") {
        hasName = readText(file, value, "name", level.name, errors);
        if (hasName && !names.insert(level.name).second) {
          errors.push_back(yamlErrorAt(file, value, "a second level named \"" + level.name + "\""));
          hasName = false;
        }
      } else if (key == "scene") {
        hasScene = readText(file, value, "scene", level.scene, errors);
        scene = value;
      } else if (key == "unlocked_by") {
        if (readText(file, value, "unlocked_by", level.unlockedBy, errors)) unlock = value;
      } else if (key == "listed") {
        YamlReader(file, errors).readBool(value, "listed", level.listed);
      } else if (key == "title") {
        readText(file, value, "title", level.title, errors);
      } else if (key == "task") {
        readText(file, value, "task", level.task, errors);
      } else if (key == "stars") {
        if (YamlReader(file, errors).readInt(value, "stars", level.stars) &&
            (level.stars < 0 || level.stars > kMostStars)) {
          errors.push_back(yamlErrorAt(file, value,
                                       "stars: 0 to " + std::to_string(kMostStars) + ", not " +
                                           std::to_string(level.stars)));
        }
      } else {
        errors.push_back(
            yamlErrorAt(file, it->first,
                        "unknown level key '" + key +
                            "' (name, scene, unlocked_by, listed, title, task, stars)"));
      }
    }
    if (!entry["name"]) errors.push_back(yamlErrorAt(file, entry, "a level needs `name:`"));
    if (!entry["scene"]) errors.push_back(yamlErrorAt(file, entry, "a level needs `scene:`"));
    if (!hasName || !hasScene) continue;
    if (build && build->indexOf(level.scene) < 0)
      errors.push_back(yamlErrorAt(file, scene,
                                   "level \"" + level.name + "\": no scene named \"" + level.scene +
                                       "\" in the build list"));
    levels.push_back(level);
    unlockMarks.push_back(unlock);
  }
  for (size_t i = 0; i < levels.size(); ++i) {
    const std::string& by = levels[i].unlockedBy;
    if (by.empty()) continue;
    if (!names.count(by))
      errors.push_back(
          yamlErrorAt(file, unlockMarks[i], "no level named \"" + by + "\" in the list"));
    else if (by == levels[i].name)
      errors.push_back(yamlErrorAt(file, unlockMarks[i], "a level cannot unlock itself"));
  }
  reportUnlockCycles(file, levels, unlockMarks, errors);
}
}  // namespace

bool parseLevelList(const std::string& text, const std::string& file, std::vector<LevelInfo>& out,
                    LoadErrors& errors, const BuildSettings* build) {
  const size_t before = errors.size();
  YAML::Node root;
  if (!parseYamlText(file, text, root, errors)) return false;
  std::vector<LevelInfo> levels;
  guardYaml(file, root, errors, [&] { readLevels(root, file, build, levels, errors); });
  if (errors.size() > before) return false;
  out = std::move(levels);
  return true;
}

bool loadLevelList(const std::string& file, std::vector<LevelInfo>& out, LoadErrors& errors,
                   const BuildSettings* build) {
  std::string text, why;
  if (AtomicFile::read(file, text, why) != AtomicFile::ReadResult::Read) {
    errors.push_back({file, 0, 0, "cannot read the level list" + (why.empty() ? "" : ": " + why)});
    return false;
  }
  return parseLevelList(text, file, out, errors, build);
}
