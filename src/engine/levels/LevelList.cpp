#include "engine/levels/LevelList.h"

#include <yaml-cpp/yaml.h>

#include <set>

#include "engine/AtomicFile.h"
#include "engine/YamlFile.h"

namespace {

bool readText(const std::string& file, const YAML::Node& n, const char* what, std::string& out,
              LoadErrors& errors) {
  if (!n.IsScalar() || n.Scalar().empty()) {
    errors.push_back(yamlErrorAt(file, n, std::string(what) + " takes a non-empty text"));
    return false;
  }
  out = n.Scalar();
  return true;
}
}  // namespace

bool parseLevelList(const std::string& text, const std::string& file, std::vector<LevelInfo>& out,
                    LoadErrors& errors) {
  const size_t before = errors.size();
  YAML::Node root;
  try {
    root = YAML::Load(text);
  } catch (const YAML::Exception& e) {
    errors.push_back({file, e.mark.is_null() ? 0 : e.mark.line + 1,
                      e.mark.is_null() ? 0 : e.mark.column + 1, e.msg});
    return false;
  }
  if (!root.IsMap()) {
    errors.push_back(yamlErrorAt(file, root, "a level list is a map with `levels:`"));
    return false;
  }
  for (auto it = root.begin(); it != root.end(); ++it)
    if (it->first.Scalar() != "levels")
      errors.push_back(yamlErrorAt(file, it->first, "unknown key '" + it->first.Scalar() + "'"));
  const YAML::Node list = root["levels"];
  if (!list || !list.IsSequence()) {
    errors.push_back(yamlErrorAt(file, list ? list : root, "`levels:` takes a list of levels"));
    return false;
  }

  std::vector<LevelInfo> levels;
  std::vector<YAML::Node> unlockMarks;
  std::set<std::string> names;
  for (const YAML::Node& entry : list) {
    if (!entry.IsMap()) {
      errors.push_back(yamlErrorAt(file, entry, "a level is a map {name: ..., scene: ...}"));
      continue;
    }
    LevelInfo level;
    YAML::Node unlock;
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
      } else if (key == "unlocked_by") {
        if (readText(file, value, "unlocked_by", level.unlockedBy, errors)) unlock = value;
      } else if (key == "listed") {
        if (!YAML::convert<bool>::decode(value, level.listed))
          errors.push_back(yamlErrorAt(file, value, "`listed:` takes true or false"));
      } else {
        errors.push_back(yamlErrorAt(
            file, it->first, "unknown level key '" + key + "' (name, scene, unlocked_by, listed)"));
      }
    }
    if (!entry["name"]) errors.push_back(yamlErrorAt(file, entry, "a level needs `name:`"));
    if (!entry["scene"]) errors.push_back(yamlErrorAt(file, entry, "a level needs `scene:`"));
    if (!hasName || !hasScene) continue;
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
  if (errors.size() > before) return false;
  out = std::move(levels);
  return true;
}

bool loadLevelList(const std::string& file, std::vector<LevelInfo>& out, LoadErrors& errors) {
  std::string text, why;
  if (AtomicFile::read(file, text, why) != AtomicFile::ReadResult::Read) {
    errors.push_back({file, 0, 0, "cannot read the level list" + (why.empty() ? "" : ": " + why)});
    return false;
  }
  return parseLevelList(text, file, out, errors);
}
