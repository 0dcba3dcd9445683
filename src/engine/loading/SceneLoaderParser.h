#pragma once
// Reads the text of one scene or prefab file into TemplateData, reporting every problem that can be
// seen without the built tree (paths and components on them are checked when the tree is built).
#include <yaml-cpp/yaml.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/loading/LoadError.h"
#include "engine/loading/SceneLoaderData.h"
#include "engine/loading/YamlFile.h"

class SceneLoaderParser {
 public:
  // Finds a prefab by its path relative to the assets folder. `asInstance` tells a node that is an
  // instance (which may not contain itself) from a template field. `usedAt` holds the file, line
  // and column of the use, for the source's own messages.
  using PrefabSource = std::function<std::shared_ptr<const TemplateData>(
      const std::string& path, bool asInstance, const LoadError& usedAt, LoadErrors& errors)>;

  SceneLoaderParser(std::string assetsDir, PrefabSource prefabs, LoadErrors& errors);

  // Fills `out` from `text`; out.file names the file in messages. False when anything was reported.
  bool parse(const std::string& text, bool isPrefab, TemplateData& out);

 private:
  void parseRoot(const YAML::Node& root, TemplateData& out);
  void parseMaterials(const YAML::Node& m);
  void parseNode(const YAML::Node& y, LoadNode& out);
  void parseComponents(const YAML::Node& y, std::vector<LoadComponent>& out);
  void parseOverrides(const YAML::Node& y, std::vector<LoadOverride>& out);
  // Every key of `map` but those in `skip` is a field of `type`.
  void parseFields(const YAML::Node& map, const TypeDesc& type, std::vector<LoadField>& out,
                   std::initializer_list<const char*> skip);
  // The reserved `enabled:` key of a component or `set:` entry, when it holds a bool.
  std::optional<bool> readEnabled(const YAML::Node& entry, const TypeDesc& type);
  // What each prefab instance in the file leaves unset (an error), and in a prefab what the file
  // leaves to its own instances (into `out`). `at` is the node's path from the prefab root while
  // an instance's `set:` can reach it; null in a scene.
  void collectNeeds(const LoadNode& n, const std::vector<std::string>* at,
                    std::vector<LoadNeed>& out);
  bool parseValue(const FieldDesc& f, const std::string& ctx, const YAML::Node& v, LoadDatum& out);
  bool parseCall(const std::string& ctx, const YAML::Node& v, LoadDatum& out);
  bool parseArg(ArgKind kind, const std::string& ctx, const YAML::Node& v, MethodArg& out);
  std::shared_ptr<const TemplateData> prefabAt(const YAML::Node& v, const std::string& ctx,
                                               bool asInstance);

  // Readers of the scene's own kinds; scalars are read by yaml_. Each reports its own error with
  // `ctx` in front.
  bool readColor(const YAML::Node& v, const std::string& ctx, Color& out);
  bool readPath(const YAML::Node& v, const std::string& ctx, std::string& out);
  bool readName(const YAML::Node& v, std::string& out);

  // Calls f(key, keyNode, value) for each entry of a map; reports keys that repeat.
  template <class F>
  void eachEntry(const YAML::Node& map, F&& f);
  void error(const YAML::Node& at, std::string message);

  std::string assetsDir_;
  PrefabSource prefabs_;
  LoadErrors& errors_;
  std::string file_;
  YamlReader yaml_{std::string(), errors_};
  bool isPrefab_ = false;
  std::map<std::string, std::shared_ptr<Material>> materials_;
};
