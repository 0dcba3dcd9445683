/*
 * Reads a bindings file into a Bindings value and answers whether a key is free. loadBindings
 * parses the YAML and hands the root to a Reader, which goes through the sections in a fixed order
 * and fills a fresh Bindings as it goes. Each section checks its keys with keyTaken against what
 * is already filled in, so that order decides which clashes are found. Reading goes on after a
 * mistake to collect the others, and a single new error makes loadBindings drop the whole result.
 * keyTaken also serves later rebinding, with the full layout in force.
 */
#include "engine/input/Bindings.h"

#include <array>
#include <cmath>

#include "engine/loading/YamlFile.h"

namespace {
// Indexed by PadButton: padButtons turns a position here into the enum value and padButtonName
// goes the other way, so the order must match the enum exactly. A name left out would shift those
// after it and leave a null pointer at the end.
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
// Same rule as kButtonNames, for PadAxis: padAxes casts the index of the matching name straight to
// the enum.
const std::array<const char*, size_t(PadAxis::Count)> kAxisNames = {
    "leftX", "leftY", "rightX", "rightY", "leftTrigger", "rightTrigger"};

// Keys the game already acts on, which the file's header keeps out of `keys:` and `hotkeys:`.
// The keys of the file's own axes (driving) are kept out the same way.
struct ReservedKey {
  Key key;
  // Goes in brackets into the refusal, so R gives "acts elsewhere (restart)".
  const char* use;
};
constexpr ReservedKey kReserved[] = {
    {Key::R, "restart"},
    {Key::Escape, "quit"},
    {Key::Q, "camera swipe"},
    {Key::E, "camera swipe"},
    {Key::PageUp, "forklift"},
    {Key::PageDown, "forklift"},
    {Key::LeftShift, "handbrake and camera freeze"},
    {Key::RightShift, "handbrake and camera freeze"},
    {Key::F1, "function keys"},
    {Key::F2, "function keys"},
    {Key::F3, "function keys"},
    {Key::F4, "function keys"},
    {Key::F5, "function keys"},
    {Key::F6, "function keys"},
    {Key::F7, "function keys"},
    {Key::F8, "function keys"},
    {Key::F9, "function keys"},
    {Key::F10, "function keys"},
    {Key::F11, "function keys"},
    {Key::F12, "function keys"},
};

// Serves one load: it keeps references to the caller's file name, Bindings and errors, so it must
// not outlive them. Its methods report and carry on, and may leave half-filled entries in out_.
// That does no harm because loadBindings throws the Bindings away once an error was added.
class Reader {
 public:
  Reader(const std::string& file, Bindings& out, LoadErrors& errors)
      : file_(file), out_(out), errors_(errors), yaml_(file, errors) {}

  void root(const YAML::Node& root) {
    if (!root.IsMap()) {
      error(root, "a bindings file is a map");
      return;
    }
    // A misspelt section would otherwise be ignored in silence. The sections that are known are
    // still read after this, so their mistakes show in the same run.
    for (auto it = root.begin(); it != root.end(); ++it) {
      std::string key = it->first.Scalar();
      if (key != "axes" && key != "keys" && key != "hotkeys" && key != "gamepad")
        error(it->first, "unknown section '" + key + "'");
    }
    // Sections in this order whatever the file's: keys need the axes' keys, the rest the keys.
    section(root, "axes", &Reader::axes);
    section(root, "keys", &Reader::keys);
    // A key shared by a binding and a hotkey is reported at the hotkey, because the bindings are
    // in out_ by now.
    section(root, "hotkeys", &Reader::hotkeys);
    section(root, "gamepad", &Reader::gamepad);
  }

 private:
  void error(const YAML::Node& at, const std::string& message) { yaml_.error(at, message); }

  // A section the file leaves out is no error: its lists stay empty, and without `gamepad:` the
  // deadzone keeps its default of 0.2.
  void section(const YAML::Node& root, const char* name, void (Reader::*read)(const YAML::Node&)) {
    const YAML::Node n = root[name];
    if (n) guardYaml(file_, n, errors_, [&] { (this->*read)(n); });
  }

  // A setting that is absent counts as success and leaves `out` as it was, so an axis may do
  // without its alternative keys. A name with nothing after it is a null node, which is present
  // but no scalar, and is refused.
  bool readKey(const YAML::Node& n, Key& out) {
    if (!n) return true;
    if (!n.IsScalar() || !keyFromName(n.Scalar(), out)) {
      error(n, "unknown key name '" + (n.IsScalar() ? n.Scalar() : "") + "'");
      return false;
    }
    return true;
  }

  bool readRate(const YAML::Node& n, const char* name, float& out) {
    if (!n) return true;
    const std::string ctx = "'" + std::string(name) + "'";
    float v = 0;
    if (!yaml_.readFloat(n, ctx, v)) return false;
    // Zero is refused as well as negatives: InputState moves an axis by rate * dt a frame, so a
    // rate of 0 would never move it.
    if (v <= 0) {
      error(n, ctx + ": a rate must be a positive number");
      return false;
    }
    out = v;
    return true;
  }

  // Sees what has been read so far. When two entries want the same key the first keeps it and the
  // second gets the error.
  std::string taken(Key k) const { return keyTaken(out_, k, ""); }

  void axes(const YAML::Node& axes) {
    if (!axes.IsMap()) {
      error(axes, "'axes' maps axis names to their keys");
      return;
    }
    for (auto it = axes.begin(); it != axes.end(); ++it) {
      KeyAxis a;
      a.name = it->first.Scalar();
      const YAML::Node v = it->second;  // a copy: the iterator's node is a temporary
      if (!v.IsMap()) {
        error(v, "axis '" + a.name +
                     "' is a map {positive, negative, altPositive, altNegative, sensitivity, "
                     "gravity, snap}");
        continue;
      }
      // The lookups below ask for settings by name and would pass over a misspelt one, so unknown
      // names are caught here.
      for (auto f = v.begin(); f != v.end(); ++f) {
        std::string k = f->first.Scalar();
        bool ok = k == "positive" || k == "negative" || k == "altPositive" || k == "altNegative" ||
                  k == "sensitivity" || k == "gravity" || k == "snap";
        if (!ok) error(f->first, "unknown axis setting '" + k + "'");
      }
      // The results can be ignored: a failed read has added its error already, which fails the
      // load, and an absent setting keeps the default of KeyAxis.
      readKey(v["positive"], a.positive);
      readKey(v["negative"], a.negative);
      readKey(v["altPositive"], a.altPositive);
      readKey(v["altNegative"], a.altNegative);
      readRate(v["sensitivity"], "sensitivity", a.sensitivity);
      readRate(v["gravity"], "gravity", a.gravity);
      if (const YAML::Node snap = v["snap"]) yaml_.readBool(snap, "'snap'", a.snap);
      out_.axes.push_back(a);
    }
  }

  void keys(const YAML::Node& keys) {
    if (!keys.IsMap()) {
      error(keys, "'keys' maps binding names to key names");
      return;
    }
    for (auto it = keys.begin(); it != keys.end(); ++it) {
      NamedKey k;
      k.name = it->first.Scalar();
      bool repeated = false;
      // Names must be unique because resolve and keyTaken tell bindings apart by name alone.
      for (const NamedKey& seen : out_.keys) repeated |= seen.name == k.name;
      if (repeated) {
        error(it->first, "binding '" + k.name + "' given twice");
        continue;
      }
      // A binding refused here or below is not stored, so a gamepad button that names it gets an
      // error of its own later.
      if (!readKey(it->second, k.key)) continue;
      // Key::None passes this check, so several bindings may stand without a key.
      if (std::string why = taken(k.key); !why.empty()) {
        error(it->second, "key '" + it->second.Scalar() + "' " + why);
        continue;
      }
      out_.keys.push_back(k);
    }
  }

  void hotkeys(const YAML::Node& n) {
    if (!n.IsMap()) {
      error(n, "'hotkeys' maps interface elements to keys");
      return;
    }
    for (auto it = n.begin(); it != n.end(); ++it) {
      HotkeyBinding h;
      h.element = it->first.Scalar();
      const YAML::Node v = it->second;
      // Unlike a binding, a hotkey must have a real key, so Key::None is refused too.
      if (!v.IsScalar() || !keyFromName(v.Scalar(), h.key) || h.key == Key::None) {
        error(v, "a hotkey is a key name");
        continue;
      }
      if (std::string why = taken(h.key); !why.empty()) {
        error(v, "key '" + v.Scalar() + "' " + why);
        continue;
      }
      out_.hotkeys.push_back(h);
    }
  }

  // A binding name of the layout, or a key name.
  bool resolve(const YAML::Node& n, Key& out) {
    if (!n.IsScalar()) {
      error(n, "expected a binding or key name");
      return false;
    }
    // Layout names come first: a binding called like a key hides that key from the gamepad
    // section.
    for (const NamedKey& k : out_.keys)
      if (k.name == n.Scalar()) {
        out = k.key;
        return true;
      }
    // No check with keyTaken here: a pad button is meant to press keys that are in use, and may
    // press a reserved one such as Escape too.
    if (keyFromName(n.Scalar(), out)) return true;
    error(n, "'" + n.Scalar() + "' is neither a binding of 'keys' nor a key");
    return false;
  }

  void gamepad(const YAML::Node& n) {
    if (!n.IsMap()) {
      error(n, "'gamepad' is a map {axes, buttons, deadzone}");
      return;
    }
    for (auto it = n.begin(); it != n.end(); ++it) {
      const std::string key = it->first.Scalar();
      const YAML::Node v = it->second;
      if (key == "deadzone") {
        float d = -1;
        if (!yaml_.readFloat(v, "'deadzone'", d)) continue;
        // With 1 the full travel of a stick would count as centred and it could never move an
        // axis.
        if (d < 0 || d >= 1)
          error(v, "'deadzone' is a number from 0 up to (not with) 1");
        else
          out_.deadzone = d;
      } else if (key == "axes") {
        padAxes(v);
      } else if (key == "buttons") {
        padButtons(v);
      } else {
        error(it->first, "unknown gamepad key '" + key + "'");
      }
    }
  }

  void padAxes(const YAML::Node& v) {
    if (!v.IsMap()) {
      error(v, "gamepad 'axes' maps axis names to a stick axis");
      return;
    }
    for (auto a = v.begin(); a != v.end(); ++a) {
      PadAxisBinding b;
      b.axis = a->first.Scalar();
      // A value that is no scalar becomes an empty name, which matches no axis and ends in the
      // error below.
      std::string src = a->second.IsScalar() ? a->second.Scalar() : "";
      // "-leftY" sets inverted and leaves "leftY", found at index 1, which is PadAxis::LeftY. The
      // source is unset until a name matches, so the binding is stored only then.
      b.inverted = !src.empty() && src[0] == '-';
      if (b.inverted) src.erase(0, 1);
      bool found = false;
      for (size_t i = 0; i < kAxisNames.size(); ++i)
        if (src == kAxisNames[i]) {
          b.source = PadAxis(i);
          found = true;
        }
      if (!found)
        error(a->second,
              "a gamepad axis is leftX, leftY, rightX, rightY, leftTrigger or rightTrigger, with "
              "'-' in front to turn it round");
      else
        out_.padAxes.push_back(b);
    }
  }

  void padButtons(const YAML::Node& v) {
    if (!v.IsMap()) {
      error(v, "gamepad 'buttons' maps buttons to bindings or keys");
      return;
    }
    for (auto b = v.begin(); b != v.end(); ++b) {
      // Count marks "no such button" until a name matches. "dpadUp" is found at index 11, the
      // value of PadButton::DpadUp.
      PadButtonBinding pb{PadButton::Count, {}, {}};
      for (size_t i = 0; i < kButtonNames.size(); ++i)
        if (b->first.Scalar() == kButtonNames[i]) pb.button = PadButton(i);
      if (pb.button == PadButton::Count) {
        error(b->first, "unknown gamepad button '" + b->first.Scalar() + "'");
        continue;
      }
      const YAML::Node targets = b->second;
      bool ok = true;
      // Adds one target of the button. A bad one clears `ok`, which drops the whole button rather
      // than leaving part of a chord, while the remaining targets are still checked for errors.
      auto add = [&](const YAML::Node& t) {
        Key k;
        if (!resolve(t, k)) {
          ok = false;
          return;
        }
        pb.keys.push_back(k);
        // Kept in step with keys: names[i] is the file's text for keys[i]. For [onOffHook, Space]
        // the names are those two words, and the first key is whatever `keys:` gave onOffHook.
        pb.names.push_back(t.Scalar());
      };
      if (targets.IsSequence())
        for (const YAML::Node& t : targets) add(t);
      else
        add(targets);
      if (ok) out_.padButtons.push_back(std::move(pb));
    }
  }

  const std::string& file_;
  Bindings& out_;
  LoadErrors& errors_;
  YamlReader yaml_;
};
}  // namespace

// The answer is worded to follow the name of the key, as in "key 'R' acts elsewhere (restart)".
// The first match gives the reason, reserved keys before axes, bindings and hotkeys. `except`
// frees a binding or hotkey of that name, but never a reserved key or an axis key.
std::string keyTaken(const Bindings& b, Key k, std::string_view except) {
  if (k == Key::None) return "";
  for (const ReservedKey& r : kReserved)
    if (r.key == k) return "acts elsewhere (" + std::string(r.use) + ")";
  for (const KeyAxis& a : b.axes)
    if (k == a.positive || k == a.negative || k == a.altPositive || k == a.altNegative)
      return "drives the axis '" + a.name + "'";
  // Skipping `except` lets an action be bound again to the key it has.
  for (const NamedKey& n : b.keys)
    if (n.key == k && n.name != except) return "is the key of '" + n.name + "' already";
  for (const HotkeyBinding& h : b.hotkeys)
    if (h.key == k && h.element != except) return "is the hotkey of '" + h.element + "' already";
  return "";
}

const char* padButtonName(PadButton b) {
  // Count and anything above it would index past the table.
  return b < PadButton::Count ? kButtonNames[size_t(b)] : "?";
}

bool loadBindings(const std::string& file, Bindings& out, LoadErrors& errors) {
  // The caller's list may hold errors from other files already, so success is judged by whether it
  // grew, not by whether it is empty.
  size_t before = errors.size();
  YAML::Node root;
  if (!readYamlFile(file, root, errors)) return false;
  // Filled apart from `out`, which is replaced at the very end: after a failure the caller still
  // has its previous bindings.
  Bindings b;
  guardYaml(file, root, errors, [&] { Reader(file, b, errors).root(root); });
  if (errors.size() != before) return false;
  out = std::move(b);
  return true;
}
