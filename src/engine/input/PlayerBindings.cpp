#include "engine/input/PlayerBindings.h"

#include <algorithm>

#include "engine/loading/YamlFile.h"

void PlayerBindings::set(bool hotkey, const std::string& action, Key k) {
  auto& list = hotkey ? hotkeys : keys;
  auto it =
      std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first == action; });
  if (it != list.end())
    it->second = k;
  else
    list.emplace_back(action, k);
}

Bindings withPlayerKeys(const Bindings& shipped, const PlayerBindings& player) {
  Bindings b = shipped;
  for (const auto& [name, key] : player.keys)
    for (NamedKey& n : b.keys)
      if (n.name == name) n.key = key;
  for (const auto& [name, key] : player.hotkeys)
    for (HotkeyBinding& h : b.hotkeys)
      if (h.element == name) h.key = key;
  return b;
}

namespace {
bool isKeyBinding(const Bindings& b, const std::string& name) {
  return std::any_of(b.keys.begin(), b.keys.end(),
                     [&](const NamedKey& n) { return n.name == name; });
}
bool isHotkey(const Bindings& b, const std::string& name) {
  return std::any_of(b.hotkeys.begin(), b.hotkeys.end(),
                     [&](const HotkeyBinding& h) { return h.element == name; });
}
}  // namespace

bool parsePlayerBindings(const std::string& text, const std::string& file, const Bindings& shipped,
                         PlayerBindings& out, LoadErrors& errors) {
  const size_t before = errors.size();
  YAML::Node root;
  if (!parseYamlText(file, text, root, errors)) return false;
  PlayerBindings read;
  std::vector<std::pair<YAML::Node, std::string>> marks;  // each key's node, for the check below
  guardYaml(file, root, errors, [&] {
    if (!root.IsMap()) {
      errors.push_back(yamlErrorAt(file, root, "a map of `keys:` and `hotkeys:`"));
      return;
    }
    for (auto it = root.begin(); it != root.end(); ++it) {
      const std::string section = it->first.Scalar();
      const bool hot = section == "hotkeys";
      if (!hot && section != "keys") {
        errors.push_back(
            yamlErrorAt(file, it->first, "unknown section '" + section + "' (keys, hotkeys)"));
        continue;
      }
      if (!it->second.IsMap()) {
        errors.push_back(yamlErrorAt(file, it->second, section + ": maps actions to keys"));
        continue;
      }
      for (auto e = it->second.begin(); e != it->second.end(); ++e) {
        const std::string name = e->first.Scalar();
        if (hot ? !isHotkey(shipped, name) : !isKeyBinding(shipped, name)) {
          errors.push_back(
              yamlErrorAt(file, e->first, section + ": '" + name + "' is no action of the game"));
          continue;
        }
        Key k = Key::None;
        if (!e->second.IsScalar() || !keyFromName(e->second.Scalar(), k) || k == Key::None) {
          errors.push_back(yamlErrorAt(
              file, e->second, section + ": '" + name + "': unknown key " + yamlShown(e->second)));
          continue;
        }
        read.set(hot, name, k);
        marks.emplace_back(e->second, name);
      }
    }
  });
  if (errors.size() != before) return false;
  // Every key once, none of the game's own: checked on the whole layout the file makes.
  const Bindings merged = withPlayerKeys(shipped, read);
  for (const auto& [node, name] : marks) {
    Key k = Key::None;
    keyFromName(node.Scalar(), k);
    if (std::string why = keyTaken(merged, k, name); !why.empty())
      errors.push_back(yamlErrorAt(file, node, "'" + name + "': " + node.Scalar() + " " + why));
  }
  if (errors.size() != before) return false;
  out = std::move(read);
  return true;
}

std::string playerBindingsText(const PlayerBindings& player) {
  std::string s = "# Keys you chose on the controls screen, over the game's own layout.\n";
  auto section = [&](const char* title, const std::vector<std::pair<std::string, Key>>& list) {
    if (list.empty()) return;
    s += title;
    s += ":\n";
    for (const auto& [name, key] : list)
      s += "  \"" + name + "\": " + std::string(keyName(key)) + "\n";
  };
  section("keys", player.keys);
  section("hotkeys", player.hotkeys);
  return s;
}
