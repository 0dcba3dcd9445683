/*
 * Turns the hotkeys and gamepad sections of a YAML bindings file into a DesktopBindings. The keys
 * section is read first, because a gamepad button may name one of its bindings as well as a key. A
 * bad entry is added to the shared error list and skipped while reading goes on, so one load can
 * report several mistakes. Entries that were accepted stay in the result even when the load
 * returns false.
 */
#include "engine/desktop/DesktopBindings.h"

#include <array>

#include "engine/YamlFile.h"

namespace {
// Indexed by PadButton, so the order must follow the enum. A name left off the end would still
// compile, leaving a null pointer for the lookups to trip on.
const std::array<const char*, size_t(PadButton::Count)> kButtonNames = {"a",
                                                                        "b",
                                                                        "x",
                                                                        "y",
                                                                        "leftBumper",
                                                                        "rightBumper",
                                                                        "back",
                                                                        "start",
                                                                        "guide",
                                                                        "leftThumb",
                                                                        "rightThumb",
                                                                        "dpadUp",
                                                                        "dpadRight",
                                                                        "dpadDown",
                                                                        "dpadLeft",
                                                                        "leftTrigger",
                                                                        "rightTrigger",
                                                                        "leftStickLeft",
                                                                        "leftStickRight",
                                                                        "leftStickUp",
                                                                        "leftStickDown",
                                                                        "rightStickLeft",
                                                                        "rightStickRight",
                                                                        "rightStickUp",
                                                                        "rightStickDown"};
// Indexed by PadAxis in the same way. The two trigger names are in both tables, so a trigger can
// be bound as a button or as an axis.
const std::array<const char*, size_t(PadAxis::Count)> kAxisNames = {
    "leftX", "leftY", "rightX", "rightY", "leftTrigger", "rightTrigger"};

// A binding name of the layout, or a key name.
bool resolve(const std::string& file, const YAML::Node& n, const std::vector<NamedKey>& layout,
             Key& out, LoadErrors& errors) {
  if (!n.IsScalar()) {
    errors.push_back(yamlErrorAt(file, n, "expected a binding or key name"));
    return false;
  }
  // Layout names are tried first, so a binding that shares its name with a key hides that key
  // here.
  for (const NamedKey& k : layout)
    if (k.name == n.Scalar()) {
      out = k.key;
      return true;
    }
  if (keyFromName(n.Scalar(), out)) return true;
  errors.push_back(
      yamlErrorAt(file, n, "'" + n.Scalar() + "' is neither a binding of 'keys' nor a key"));
  return false;
}

// Entries that do not name a key are passed over without an error. A gamepad button that refers to
// one is then reported by resolve, unless the name is itself a key name.
void readLayout(const YAML::Node& root, std::vector<NamedKey>& layout) {
  const YAML::Node keys = root["keys"];
  if (!keys || !keys.IsMap()) return;
  for (auto it = keys.begin(); it != keys.end(); ++it) {
    Key k;
    if (it->second.IsScalar() && keyFromName(it->second.Scalar(), k))
      layout.push_back({it->first.Scalar(), k});
  }
}

void readHotkeys(const std::string& file, const YAML::Node& n, DesktopBindings& out,
                 LoadErrors& errors) {
  if (!n.IsMap()) {
    errors.push_back(yamlErrorAt(file, n, "'hotkeys' maps interface elements to keys"));
    return;
  }
  for (auto it = n.begin(); it != n.end(); ++it) {
    HotkeyBinding h;
    h.element = it->first.Scalar();
    const YAML::Node v = it->second;
    // Key::None is refused even if it was parsed from a name, because the duplicate check below
    // uses it as its mark for a rejected entry.
    if (!v.IsScalar() || !keyFromName(v.Scalar(), h.key) || h.key == Key::None) {
      errors.push_back(yamlErrorAt(file, v, "a hotkey is a key name"));
      continue;
    }
    // The first element to claim a key keeps it. If two elements map to the same key, the second
    // is reported with the first one's name, and setting its key to None keeps it out of the list.
    for (const HotkeyBinding& seen : out.hotkeys)
      if (seen.key == h.key) {
        errors.push_back(yamlErrorAt(
            file, v, "key '" + v.Scalar() + "' is the hotkey of '" + seen.element + "' already"));
        h.key = Key::None;
      }
    if (h.key != Key::None) out.hotkeys.push_back(h);
  }
}

void readGamepad(const std::string& file, const YAML::Node& n, const std::vector<NamedKey>& layout,
                 DesktopBindings& out, LoadErrors& errors) {
  if (!n.IsMap()) {
    errors.push_back(yamlErrorAt(file, n, "'gamepad' is a map {axes, buttons, deadzone}"));
    return;
  }
  for (auto it = n.begin(); it != n.end(); ++it) {
    const std::string key = it->first.Scalar();
    const YAML::Node v = it->second;
    if (key == "deadzone") {
      // Starts out of range, so text that does not convert ends in the same error as a number
      // outside the range. After an error out.deadzone keeps the value it had; 0 is accepted and 1
      // is not.
      float d = -1;
      try {
        d = v.as<float>();
      } catch (const YAML::Exception&) {
      }
      if (d < 0 || d >= 1)
        errors.push_back(yamlErrorAt(file, v, "'deadzone' is a number from 0 up to (not with) 1"));
      else
        out.deadzone = d;
    } else if (key == "axes") {
      if (!v.IsMap()) {
        errors.push_back(yamlErrorAt(file, v, "gamepad 'axes' maps axis names to a stick axis"));
        // Leaves only this section; the other gamepad entries are still read.
        continue;
      }
      for (auto a = v.begin(); a != v.end(); ++a) {
        PadAxisBinding b;
        b.axis = a->first.Scalar();
        // Anything but a scalar becomes an empty string, which matches no axis name and so is
        // reported below.
        std::string src = a->second.IsScalar() ? a->second.Scalar() : "";
        // The sign is taken off before the lookup: "-leftY" sets inverted and leaves "leftY",
        // found at index 1, so the source is PadAxis(1).
        b.inverted = !src.empty() && src[0] == '-';
        if (b.inverted) src.erase(0, 1);
        bool found = false;
        for (size_t i = 0; i < kAxisNames.size(); ++i)
          if (src == kAxisNames[i]) {
            b.source = PadAxis(i);
            found = true;
          }
        if (!found)
          errors.push_back(
              yamlErrorAt(file, a->second,
                          "a gamepad axis is leftX, leftY, rightX, rightY, leftTrigger or "
                          "rightTrigger, with '-' in front to turn it round"));
        else
          out.padAxes.push_back(b);
      }
    } else if (key == "buttons") {
      if (!v.IsMap()) {
        errors.push_back(
            yamlErrorAt(file, v, "gamepad 'buttons' maps buttons to bindings or keys"));
        continue;
      }
      for (auto b = v.begin(); b != v.end(); ++b) {
        // Count stands for "no button found" until a name matches.
        PadButtonBinding pb{PadButton::Count, {}, {}};
        for (size_t i = 0; i < kButtonNames.size(); ++i)
          if (b->first.Scalar() == kButtonNames[i]) pb.button = PadButton(i);
        if (pb.button == PadButton::Count) {
          errors.push_back(
              yamlErrorAt(file, b->first, "unknown gamepad button '" + b->first.Scalar() + "'"));
          continue;
        }
        const YAML::Node targets = b->second;
        // A button is stored whole or not at all. One bad target drops it, yet the loop goes on
        // through the rest of the list so that each bad target gets its own error.
        bool ok = true;
        if (targets.IsSequence()) {
          for (const YAML::Node& t : targets) {
            Key k;
            if (resolve(file, t, layout, k, errors)) {
              // keys and names grow together, so the same index in both gives a target's key and
              // the name it was written with.
              pb.keys.push_back(k);
              pb.names.push_back(t.Scalar());
            } else {
              ok = false;
            }
          }
        } else {
          Key k;
          ok = resolve(file, targets, layout, k, errors);
          if (ok) {
            pb.keys.push_back(k);
            pb.names.push_back(targets.Scalar());
          }
        }
        if (ok) out.padButtons.push_back(std::move(pb));
      }
    } else {
      errors.push_back(yamlErrorAt(file, it->first, "unknown gamepad key '" + key + "'"));
    }
  }
}
}  // namespace

// Count and values past it give "?" instead of reading beyond the table.
const char* padButtonName(PadButton b) {
  return b < PadButton::Count ? kButtonNames[size_t(b)] : "?";
}

bool loadDesktopBindings(const std::string& file, DesktopBindings& out, LoadErrors& errors) {
  // The list may already hold errors from earlier loads, so success is judged by whether it grew,
  // not by whether it is empty.
  size_t before = errors.size();
  YAML::Node root;
  if (!readYamlFile(file, root, errors)) return false;
  if (!root.IsMap()) return true;  // the game's own reader reports that
  std::vector<NamedKey> layout;
  readLayout(root, layout);
  // Both sections are optional: a missing one adds no error and leaves its part of the result as
  // it was.
  if (const YAML::Node h = root["hotkeys"]) readHotkeys(file, h, out, errors);
  if (const YAML::Node g = root["gamepad"]) readGamepad(file, g, layout, out, errors);
  return errors.size() == before;
}
