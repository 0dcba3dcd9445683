#include "engine/input/KeyLabels.h"

#include <unordered_set>
#include <vector>

#include "engine/loading/YamlFile.h"
#include "platform/registry.h"

namespace {
const std::string kNone;

// The names of the bindings file's axes, key bindings and hotkeys, with where they stand. A file
// that does not parse, or a section of the wrong shape, is the bindings loader's to report.
struct Named {
  std::string name;
  YAML::Node at;
};
std::vector<Named> bindingNames(const std::string& file) {
  std::vector<Named> out;
  LoadErrors ignored;
  YAML::Node root;
  if (!readYamlFile(file, root, ignored) || !root.IsMap()) return out;
  for (const char* section : {"axes", "keys", "hotkeys"}) {
    const YAML::Node s = root[section];
    if (!s || !s.IsMap()) continue;
    for (auto it = s.begin(); it != s.end(); ++it)
      if (it->first.IsScalar()) out.push_back({it->first.Scalar(), it->first});
  }
  return out;
}

// "Type.field": a key field of a registered component, which scenes set themselves (a machine's
// chords); the F1 help says what it does from here.
bool isComponentKey(const std::string& name) {
  const size_t dot = name.find('.');
  if (dot == std::string::npos) return false;
  const TypeDesc* t = TypeRegistry::get().find(std::string_view(name).substr(0, dot));
  const FieldDesc* f = t ? t->findField(std::string_view(name).substr(dot + 1)) : nullptr;
  return f && f->kind == FieldKind::Key;
}

// A map section of scalar names to non-empty scalar texts; each entry goes to `put`.
template <class Put>
void readTexts(const std::string& file, const YAML::Node& root, const char* section,
               LoadErrors& errors, Put put) {
  const YAML::Node s = root[section];
  if (!s) {
    errors.push_back(yamlErrorAt(file, root, std::string("no '") + section + "' section"));
    return;
  }
  if (!s.IsMap()) {
    errors.push_back(yamlErrorAt(file, s, std::string("'") + section + "' maps names to texts"));
    return;
  }
  for (auto it = s.begin(); it != s.end(); ++it) {
    const YAML::Node k = it->first, v = it->second;
    if (!k.IsScalar()) {
      errors.push_back(yamlErrorAt(file, k, std::string(section) + ": a name is a plain text"));
    } else {
      std::string text;
      if (YamlReader(file, errors)
              .readNonEmptyText(v, std::string(section) + ": '" + k.Scalar() + "'", text, &k))
        put(k, text);
    }
  }
}
}  // namespace

const std::string& KeyLabels::action(const std::string& name) const {
  auto it = actions_.find(name);
  return it == actions_.end() ? kNone : it->second;
}

std::string_view KeyLabels::key(Key k) const {
  auto i = static_cast<size_t>(k);
  return i < keys_.size() && !keys_[i].empty() ? std::string_view(keys_[i]) : keyName(k);
}

bool KeyLabels::load(const std::string& file, const std::string& bindingsFile, LoadErrors& errors) {
  const size_t before = errors.size();
  YAML::Node root;
  if (!readYamlFile(file, root, errors)) return false;
  if (!root.IsMap()) {
    errors.push_back(yamlErrorAt(file, root, "the labels file is a map"));
    return false;
  }
  for (auto it = root.begin(); it != root.end(); ++it)
    if (!it->first.IsScalar() || (it->first.Scalar() != "actions" && it->first.Scalar() != "keys"))
      errors.push_back(yamlErrorAt(
          file, it->first,
          "unknown section '" + (it->first.IsScalar() ? it->first.Scalar() : "") + "'"));

  const std::vector<Named> bindings = bindingNames(bindingsFile);
  std::unordered_set<std::string> known;
  for (const Named& b : bindings) known.insert(b.name);
  std::unordered_map<std::string, std::string> actions;
  readTexts(file, root, "actions", errors, [&](const YAML::Node& k, const std::string& text) {
    if (!known.count(k.Scalar()) && !isComponentKey(k.Scalar()))
      errors.push_back(yamlErrorAt(file, k,
                                   "actions: '" + k.Scalar() +
                                       "' is no axis, binding or hotkey of " + bindingsFile +
                                       ", nor a key field of a component (Type.field)"));
    else if (!actions.emplace(k.Scalar(), text).second)
      errors.push_back(yamlErrorAt(file, k, "actions: '" + k.Scalar() + "' twice"));
  });
  // An entry without a text was reported at its own line already.
  const YAML::Node listed = root["actions"];
  for (const Named& b : bindings)
    if (listed && listed.IsMap() && !listed[b.name])
      errors.push_back(
          yamlErrorAt(bindingsFile, b.at,
                      "'" + b.name + "' has no action in " + file + ": say what it does there"));

  std::array<std::string, static_cast<size_t>(Key::Count)> keys;
  readTexts(file, root, "keys", errors, [&](const YAML::Node& k, const std::string& text) {
    Key key = Key::None;
    if (!keyFromName(k.Scalar(), key) || key == Key::None)
      errors.push_back(yamlErrorAt(file, k, "keys: unknown key name '" + k.Scalar() + "'"));
    else if (!keys[static_cast<size_t>(key)].empty())
      errors.push_back(yamlErrorAt(file, k, "keys: '" + k.Scalar() + "' twice"));
    else
      keys[static_cast<size_t>(key)] = text;
  });
  if (const YAML::Node s = root["keys"]; s && s.IsMap())
    for (size_t i = 1; i < keys.size(); ++i)
      if (keys[i].empty())
        errors.push_back(yamlErrorAt(
            file, s,
            "keys: no name for the key '" + std::string(keyName(static_cast<Key>(i))) + "'"));

  if (errors.size() != before) return false;
  actions_ = std::move(actions);
  keys_ = std::move(keys);
  return true;
}
