// Scene and prefab files (YAML). The same text lives in assets/scenes/README.md.
//
// Scene file: a map with
//   materials:   optional; NAME: {color, emission, metallic, smoothness, keywords: [WORD ...]}
//   nodes:       the root nodes, in order
// Prefab file: a map with `materials:` (optional) and `node:` (exactly one root node).
//
// Node (a map):
//   name: TEXT          required (no '/'); tag: TEXT; active: BOOL
//   position: [x, y, z] (local), euler: [x, y, z] (local, degrees), scale: [x, y, z]
//   components: [ {type: REGISTERED_TYPE, enabled: BOOL, FIELD: VALUE ...} ... ]
//        `enabled` (optional, default true) is a reserved key, no field: false starts the
//        component disabled, set before the load ends (a disabled behaviour still hears onCreate,
//        then no onStart or onFrame until it is enabled).
//   children: [ NODE ... ]
// Prefab instance (a node with `prefab:`):
//   prefab: PATH        relative to the assets folder
//   name, tag, active, position, euler, scale: replace the prefab root's own
//   set: [ {path: PATH, component: TYPE, enabled: BOOL, FIELD: VALUE ...} ... ]
//        values for the first TYPE on the node at PATH inside the instance ("" or "." = its root);
//        the values themselves read like any other in the file that holds the `set:`.
//   An instance takes no components or children of its own.
// Needs: a required reference a prefab file leaves out (not null) is no error in the prefab; it
// is a need (node path inside the prefab, component type, field), for references only a scene can
// name. Every instance sets each need of its prefab in its `set:`; an instance inside another
// prefab that does not passes it on as a need of that prefab. An unmet need is an error at the
// instance's `prefab:` value. The node must be the first of its name at each level and the
// component the first of its type there (what `set:` reaches); otherwise the field is an error in
// the prefab. A template with needs cannot be instantiated from code (logged; nothing is built).
// Scene root paths: "/A/B" names a node from the root of the scene the file ends up in (in a scene
// the same as "A/B"). In a prefab it is no need: each scene it is placed in resolves it with its
// other references, and one it lacks is an error at the prefab's line. Instantiated from code, it
// names the scene as it is then; a copy that misses one is not built (logged).
//
// Field values, by the field's registered kind:
//   bool true | false          int a whole number        float a number (syntax: YamlFile.h)
//   string a text              Vec2 [x, y]               Vec3 [x, y, z]
//   Color [r, g, b] or [r, g, b, a] with channels in 0..1, or "#RRGGBB" / "#RRGGBBAA" (quoted)
//   Key a key name (LeftShift, A, 0, F1, MouseLeft ...)    enum one of the field's names
//   node PATH
//   component PATH (the first component of the field's type on that node)
//             or {node: PATH, component: TYPE}
//   template {prefab: PATH}                  clip a clip spec ("synth:engine", "sounds/x.wav")
//   material NAME (from this file's materials) or {renderer: PATH} (that MeshRenderer's own copy)
//   call {target: PATH, component: TYPE, method: NAME, arg: VALUE}
//        arg is read as the method's argument kind; a method without one takes no arg; a method
//        with one may leave it out when the element passes its own value (a toggle).
//   list [VALUE ...] for a list field; each element as above.
// Paths name nodes by name, '/' between levels, first match in file order. In a scene they start
// at the scene root (the first name is a root node); in a prefab at its root node ("" or "." is
// the root itself, "Turntable/Boom" a descendant). A reference may point at a node later in the
// file. Property fields cannot be set. A field left out keeps the component's own default; a
// reference field (node, component, template, clip, material, call, or a list of these) left out or
// null is an error unless the type marks it optional (a prefab may leave it out: a need). Number
// fields with a registered range must lie in it.
//
// Building: nodes are created in file order, depth first (a node, its components, its children);
// a component's plain values are set before it attaches, `enabled` right after; references once
// every node exists.
// Prefabs are parsed, checked and cached once per path; their shared materials are shared by every
// copy. Every problem is reported as FILE:LINE:COLUMN: message, and a file with any problem builds
// nothing that starts.
#include "engine/loading/SceneLoader.h"

#include <yaml-cpp/yaml.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "core/Log.h"
#include "engine/loading/SceneLoaderBuilder.h"
#include "engine/loading/SceneLoaderData.h"
#include "engine/loading/SceneLoaderParser.h"
#include "engine/loading/YamlFile.h"
#include "engine/render/RenderSettingRanges.h"
#include "engine/scene/SceneImpl.h"

namespace fs = std::filesystem;

namespace {

bool readFile(const std::string& path, std::string& out) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// Makes `s` the current scene while it is built, as components may ask for it.
class CurrentSceneGuard {
 public:
  explicit CurrentSceneGuard(Scene* s) : previous_(Scene::current()) { setCurrentScene(s); }
  ~CurrentSceneGuard() { setCurrentScene(previous_); }
  CurrentSceneGuard(const CurrentSceneGuard&) = delete;
  CurrentSceneGuard& operator=(const CurrentSceneGuard&) = delete;

 private:
  Scene* previous_;
};

}  // namespace

struct SceneLoader::Impl {
  std::string assetsDir;
  std::map<std::string, std::shared_ptr<const TemplateData>> cache;
  std::map<std::string, std::shared_ptr<TemplateData>> reading;  // being parsed now
  std::set<std::string> failed;  // already reported during the current call

  void parse(const std::string& text, bool isPrefab, TemplateData& out, LoadErrors& errors) {
    SceneLoaderParser p(
        assetsDir,
        [this](const std::string& path, bool asInstance, const LoadError& usedAt,
               LoadErrors& errs) { return prefab(path, asInstance, &usedAt, errs); },
        errors);
    p.parse(text, isPrefab, out);
  }

  std::shared_ptr<const TemplateData> prefab(const std::string& path, bool asInstance,
                                             const LoadError* usedAt, LoadErrors& errors) {
    std::string key = fs::path(path).lexically_normal().generic_string();
    std::string file = fs::path(key).is_absolute() ? key : (fs::path(assetsDir) / key).string();
    auto report = [&](const std::string& message) {
      if (usedAt)
        errors.push_back(
            {usedAt->file, usedAt->line, usedAt->column, usedAt->message + ": " + message});
      else
        errors.push_back({file, 0, 0, message});
    };
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    if (auto it = reading.find(key); it != reading.end()) {
      // A template field may name its own prefab (a spawner of its kind); a node may not.
      if (!asInstance) return it->second;
      report("prefab '" + key + "' contains an instance of itself");
      return nullptr;
    }
    if (failed.count(key)) {
      if (usedAt) report("prefab '" + key + "' has errors");
      return nullptr;
    }
    std::string text;
    if (!readFile(file, text)) {
      failed.insert(key);
      report("no prefab file '" + key + "' (looked for " + file + ")");
      return nullptr;
    }
    auto data = std::make_shared<TemplateData>();
    data->path = key;
    data->file = file;
    reading[key] = data;
    size_t before = errors.size();
    parse(text, true, *data, errors);
    check(*data, errors);
    reading.erase(key);
    if (errors.size() > before) {
      failed.insert(key);
      if (usedAt) report("prefab '" + key + "' has errors");
      return nullptr;
    }
    cache[key] = data;
    return data;
  }

  // A prefab's paths are checked by building one copy in a scene of its own, which never starts.
  void check(const TemplateData& t, LoadErrors& errors) {
    Scene scratch("prefab check: " + t.path);
    CurrentSceneGuard current(&scratch);
    scratch.impl().beginLoad();
    SceneLoaderBuilder b(scratch, errors);
    b.skipSceneRootPaths();  // each scene the prefab goes into checks those
    b.buildPrefab(t, nullptr, nullptr);
    b.resolve();
  }
};

SceneLoader::SceneLoader(std::string assetsDir)
    : assetsDir_(std::move(assetsDir)), impl_(std::make_unique<Impl>()) {
  impl_->assetsDir = assetsDir_;
}

SceneLoader::~SceneLoader() = default;

std::unique_ptr<Scene> SceneLoader::load(const std::string& file, const std::string& sceneName,
                                         LoadErrors& errors) {
  impl_->failed.clear();
  size_t before = errors.size();
  std::string text;
  if (!readFile(file, text)) {
    errors.push_back({file, 0, 0, "cannot read the scene file"});
    return nullptr;
  }
  TemplateData doc;
  doc.path = file;
  doc.file = file;
  impl_->parse(text, false, doc, errors);

  // Built even after parse errors, to report bad paths too; it is dropped unstarted then.
  auto scene = std::make_unique<Scene>(sceneName);
  scene->impl().loader = this;
  scene->impl().beginLoad();
  {
    CurrentSceneGuard current(scene.get());
    SceneLoaderBuilder b(*scene, errors);
    b.buildScene(doc);
    b.resolve();
  }
  if (errors.size() > before) return nullptr;
  return scene;
}

bool SceneLoader::loadTemplate(const std::string& path, Template& out, LoadErrors& errors) {
  impl_->failed.clear();
  auto data = impl_->prefab(path, false, nullptr, errors);
  if (!data) return false;
  out = Template{data, path};
  return true;
}

Node* SceneLoader::instantiate(Scene& scene, const Template& t, Vec3 position, Quat rotation,
                               Node* parent) {
  if (!t.data) {
    Log::error("instantiate: empty template " + t.path);
    return nullptr;
  }
  if (!t.data->needs.empty()) {
    // Only a file's `set:` can give what it needs; a copy without it would hold empty references.
    std::string fields;
    for (const LoadNeed& n : t.data->needs)
      fields += (fields.empty() ? "" : ", ") +
                ("'" + n.field->name + "' of " + n.type->name + " at '" + n.path() + "'");
    Log::error("instantiate: prefab '" + t.data->path + "' needs fields set by its instance (" +
               fields + "); nothing built");
    return nullptr;
  }
  LoadErrors errors;
  SceneLoaderBuilder b(scene, errors);
  // "/X" paths name nodes of this scene as it is now; a copy that misses one is not built at all.
  if (!b.sceneRootPathsResolve(*t.data)) {
    for (auto& e : errors) Log::error("instantiate: " + e.text());
    Log::error("instantiate: prefab '" + t.data->path +
               "' names nodes the scene does not have; nothing built");
    return nullptr;
  }
  auto& impl = scene.impl();
  bool wasLoading = impl.loading;
  impl.beginLoad();
  SceneLoaderBuilder::Pose pose{position, rotation};
  Node* root = b.buildPrefab(*t.data, parent, &pose);
  b.resolve();
  // Checked data builds cleanly; anything here is a loader fault worth seeing.
  for (auto& e : errors) Log::error(e.text());
  // Inside a load the caller's endLoad creates everything at once, in order.
  if (!wasLoading) impl.endLoad();
  return root;
}

// ---- build.yaml --------------------------------------------------------------------------------

namespace {

void flatten(const std::string& prefix, const YAML::Node& n,
             std::map<std::string, std::string>& out) {
  if (n.IsMap()) {
    for (const auto& kv : n) flatten(prefix + "." + kv.first.Scalar(), kv.second, out);
  } else if (n.IsSequence()) {
    for (size_t i = 0; i < n.size(); ++i) flatten(prefix + "." + std::to_string(i), n[i], out);
  } else {
    out[prefix] = n.IsScalar() ? n.Scalar() : std::string();
  }
}

// The link's scheme ("https" of "https://..."), or "" for a path.
std::string schemeOf(const std::string& link) {
  size_t i = 0;
  while (i < link.size() && (std::isalnum(static_cast<unsigned char>(link[i])) || link[i] == '+' ||
                             link[i] == '-' || link[i] == '.'))
    ++i;
  if (i == 0 || i >= link.size() || link[i] != ':' ||
      !std::isalpha(static_cast<unsigned char>(link[0])))
    return "";
  std::string s = link.substr(0, i);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Links open in the player's browser, so only web addresses and the game's own pages may be
// named. A path is a page relative to the build file's folder and must stay inside the game's
// folder (the one holding the assets folder); it becomes a file address, and a page that is not
// there is an error rather than a dead button.
// The advert and messaging settings: each key known, each value of its kind.
void readServiceSettings(const std::string& file, const std::string& section,
                         const YAML::Node& node, LoadErrors& errors) {
  enum Kind { Text, Seconds, Flag, Port, Choice };
  struct KeyKind {
    const char* section;
    const char* key;
    Kind kind;
    const char* choices;
  };
  static constexpr KeyKind kKeys[] = {
      {"ads", "provider", Choice, "house none"},
      {"ads", "banner", Text, ""},
      {"ads", "interstitial", Text, ""},
      {"ads", "load_delay", Seconds, ""},
      {"ads", "fail_loads", Flag, ""},
      {"push", "provider", Choice, "inbox mqtt none"},
      {"push", "dependencies", Choice, "Available UnavailableMissing UnavailableOther"},
      {"push", "permission", Flag, ""},
      {"push", "mqtt_host", Text, ""},
      {"push", "mqtt_port", Port, ""},
  };
  if (!node.IsMap()) {
    errors.push_back(yamlErrorAt(file, node, "'" + section + "' is a map of settings"));
    return;
  }
  YamlReader r(file, errors);
  for (const auto& kv : node) {
    const std::string key = kv.first.Scalar();
    const KeyKind* known = nullptr;
    for (const KeyKind& k : kKeys)
      if (section == k.section && key == k.key) known = &k;
    const std::string ctx = section + "." + key;
    if (!known) {
      errors.push_back(yamlErrorAt(file, kv.first, "unknown setting '" + ctx + "'"));
      continue;
    }
    double number = 0;
    bool flag = false;
    int port = 0;
    std::string text;
    switch (known->kind) {
      case Text:
        r.readNonEmptyText(kv.second, ctx, text);
        break;
      case Seconds:
        if (r.readNumber(kv.second, ctx, number) && (number < 0 || number > 60))
          r.error(kv.second, ctx + ": seconds from 0 to 60, not " + kv.second.Scalar());
        break;
      case Flag:
        r.readBool(kv.second, ctx, flag);
        break;
      case Port:
        if (r.readInt(kv.second, ctx, port) && (port < 1 || port > 65535))
          r.error(kv.second, ctx + ": a port from 1 to 65535, not " + kv.second.Scalar());
        break;
      case Choice:
        if (r.readNonEmptyText(kv.second, ctx, text) &&
            (" " + std::string(known->choices) + " ").find(" " + text + " ") == std::string::npos)
          r.error(kv.second, ctx + ": one of " + known->choices + ", not '" + text + "'");
        break;
    }
  }
}

void readLinks(const std::string& file, const YAML::Node& links, BuildSettings& b,
               LoadErrors& errors) {
  if (!links.IsMap()) {
    errors.push_back(yamlErrorAt(file, links, "'links' maps link names to addresses"));
    return;
  }
  // Judged by the path as written: the game's own folders may be links to elsewhere.
  const fs::path base = fs::absolute(file).lexically_normal().parent_path();
  const fs::path game = base.parent_path();
  std::error_code ec;
  for (const auto& kv : links) {
    const YAML::Node& v = kv.second;
    const std::string name = kv.first.Scalar();
    std::string link;
    if (!YamlReader(file, errors).readNonEmptyText(v, "link '" + name + "'", link)) continue;
    const std::string scheme = schemeOf(link);
    if (!scheme.empty()) {
      const size_t rest = scheme.size() + 3;
      if ((scheme != "http" && scheme != "https") || link.compare(scheme.size(), 3, "://") != 0 ||
          link.size() == rest || link[rest] == '/')
        errors.push_back(yamlErrorAt(file, v,
                                     "link '" + name +
                                         "' must be an http:// or https:// address "
                                         "or a page of the game, not '" +
                                         link + "'"));
      continue;
    }
    const fs::path inside = (base / link).lexically_normal().lexically_relative(game);
    if (inside.empty() || *inside.begin() == "..") {
      errors.push_back(yamlErrorAt(file, v,
                                   "link '" + name + "': page '" + link +
                                       "' is outside the game's folder " + game.string()));
      continue;
    }
    const fs::path page = fs::weakly_canonical(base / link, ec);
    if (ec || !fs::is_regular_file(page, ec)) {
      errors.push_back(yamlErrorAt(file, v, "no page '" + link + "' for this link"));
      continue;
    }
    b.values["links." + name] = "file://" + page.string();
  }
}

void readRender(const std::string& file, const YAML::Node& v, LoadErrors& errors) {
  if (!v.IsSequence()) {
    errors.push_back(yamlErrorAt(file, v, "'render' is a list, one map a quality level"));
    return;
  }
  for (const YAML::Node& level : v) {
    if (!level.IsMap()) {
      errors.push_back(yamlErrorAt(file, level, "a render level is a map {shadowMap, msaa, ...}"));
      continue;
    }
    for (const auto& kv : level) {
      const std::string key = kv.first.Scalar();
      const RenderSettingRange* s = renderSettingRange(key);
      if (!s) {
        errors.push_back(yamlErrorAt(file, kv.first,
                                     "unknown render key '" + key +
                                         "' (shadowMap, msaa, renderScale, shadowDistance, "
                                         "maxLights)"));
        continue;
      }
      const YamlReader yaml(file, errors);
      const std::string ctx = "render '" + key + "'";
      double x = 0;
      long long w = 0;
      if (s->whole ? !yaml.readWhole(kv.second, ctx, w) : !yaml.readNumber(kv.second, ctx, x))
        continue;
      if (s->whole) x = static_cast<double>(w);
      if (x < s->min || x > s->max) {
        std::ostringstream m;
        m << ctx << " must be a " << (s->whole ? "whole number" : "number") << " from " << s->min
          << " to " << s->max;
        errors.push_back(yamlErrorAt(file, kv.second, m.str()));
      }
    }
  }
}

void readScenes(const std::string& file, const YAML::Node& v, BuildSettings& b,
                LoadErrors& errors) {
  if (!v.IsSequence()) {
    errors.push_back(yamlErrorAt(file, v, "'scenes' is a list of {name, file}"));
    return;
  }
  for (const YAML::Node& e : v) {
    BuildSettings::SceneEntry s;
    bool hasName = false, hasFile = false;
    if (e.IsMap()) {
      for (const auto& kv : e) {
        const std::string key = kv.first.Scalar();
        const YAML::Node& x = kv.second;
        if (key == "name") {
          hasName = YamlReader(file, errors).readNonEmptyText(x, "scene 'name'", s.name);
        } else if (key == "file") {
          hasFile = YamlReader(file, errors).readNonEmptyText(x, "scene 'file'", s.file);
        } else {
          errors.push_back(yamlErrorAt(file, kv.first, "unknown scene key '" + key + "'"));
        }
      }
    }
    if (!hasName || !hasFile) {
      errors.push_back(yamlErrorAt(file, e, "a scene entry needs a 'name' and a 'file'"));
      continue;
    }
    if (b.indexOf(s.name) >= 0) {
      errors.push_back(yamlErrorAt(file, e, "scene '" + s.name + "' is listed twice"));
      continue;
    }
    b.scenes.push_back(std::move(s));
  }
}

void readQuality(const std::string& file, const YAML::Node& v, BuildSettings& b,
                 LoadErrors& errors) {
  if (!v.IsMap()) {
    errors.push_back(yamlErrorAt(file, v, "'quality' is a map {names, default}"));
    return;
  }
  YAML::Node def;
  bool hasDefault = false;
  for (const auto& kv : v) {
    const std::string key = kv.first.Scalar();
    const YAML::Node& x = kv.second;
    if (key == "names") {
      if (!x.IsSequence()) {
        errors.push_back(yamlErrorAt(file, x, "quality 'names' is a list of texts"));
        continue;
      }
      for (const YAML::Node& n : x) {
        if (n.IsScalar())
          b.qualityNames.push_back(n.Scalar());
        else
          errors.push_back(yamlErrorAt(file, n, "a quality name is a text"));
      }
    } else if (key == "default") {
      def.reset(x);
      hasDefault = true;
    } else {
      errors.push_back(yamlErrorAt(file, kv.first, "unknown quality key '" + key + "'"));
    }
  }
  if (!hasDefault) return;
  int i = -1;
  if (!YamlReader(file, errors).readInt(def, "quality 'default'", i)) return;
  if (i < 0 || i >= static_cast<int>(b.qualityNames.size()))
    errors.push_back(yamlErrorAt(file, def, "quality 'default' must index 'names'"));
  else
    b.defaultQuality = i;
}

}  // namespace

bool loadBuildSettings(const std::string& file, BuildSettings& out, LoadErrors& errors) {
  size_t before = errors.size();
  std::string text;
  if (!readFile(file, text)) {
    errors.push_back({file, 0, 0, "cannot read the build settings"});
    return false;
  }
  BuildSettings b;
  YAML::Node root;
  if (!parseYamlText(file, text, root, errors)) return false;
  if (!root.IsMap()) {
    errors.push_back(yamlErrorAt(file, root, "build settings are a map (scenes, quality, ...)"));
    return false;
  }
  guardYaml(file, root, errors, [&] {
    YAML::Node render;
    bool hasRender = false;
    for (const auto& kv : root) {
      const std::string key = kv.first.Scalar();
      if (key == "scenes")
        readScenes(file, kv.second, b, errors);
      else if (key == "quality")
        readQuality(file, kv.second, b, errors);
      else
        flatten(key, kv.second, b.values);
      if (key == "render") {
        render.reset(kv.second);
        hasRender = true;
      }
      if (key == "links") readLinks(file, kv.second, b, errors);
      if (key == "ads" || key == "push") readServiceSettings(file, key, kv.second, errors);
    }
    if (hasRender) {
      readRender(file, render, errors);
      if (render.IsSequence() && render.size() > b.qualityNames.size())
        errors.push_back(yamlErrorAt(file, render,
                                     "'render' has more levels than quality 'names' (" +
                                         std::to_string(b.qualityNames.size()) + ")"));
    }
  });
  if (errors.size() > before) return false;
  out = std::move(b);
  return true;
}
