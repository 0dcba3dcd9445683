/*
 * Turns the YAML text of a play script into a PlayScript and reports what is wrong with it, each
 * error at its place in the file. loadPlayScript reads a file into memory and hands the text to
 * parsePlayScript, which builds the YAML tree and lets one Parser walk it from root() down to the
 * single steps and checks. The parser goes on after many kinds of error, so one pass can report
 * several, and success is judged by whether the shared error list grew. Component, field and
 * method names are looked up in the type registry where the script names a component; what needs a
 * loaded scene is not checked here. PlayLiteral keeps values as written, and playMethodArg
 * converts one to the type a method takes.
 */
#include "engine/play/PlayScript.h"

#include <yaml-cpp/yaml.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>

#include "engine/loading/YamlFile.h"
#include "engine/play/TransformsHash.h"
#include "engine/scene/PropertyAccess.h"

namespace {
// The axes a script may override (those the input layer reads).
const char* const kAxes[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel"};

// Builds the list of known names for error messages; "dx" and "dy" give "dx, dy".
std::string joined(std::initializer_list<const char*> names) {
  std::string out;
  for (const char* n : names) out += (out.empty() ? "" : ", ") + std::string(n);
  return out;
}

// Walks the tree and fills the script it was given. The bool methods return false once something
// is wrong, so the caller can drop the item; the errors themselves go through yaml_. A script with
// errors may therefore be left half filled.
class Parser {
 public:
  // Takes the file name from the script, so out.file has to be set before the parser is built.
  Parser(PlayScript& out, LoadErrors& errors) : out_(out), yaml_(out.file, errors) {}

  void root(const YAML::Node& root) {
    if (!root.IsMap()) {
      error(root, "a play script is a map with `scene:` and `steps:`");
      return;
    }
    Entries e;
    // An unknown or repeated top-level key ends the parse here, before a single value is read, so
    // errors further down show up only once the keys are right.
    if (!entries(root, "the script",
                 {"scene", "seed", "frame_time", "data_dir", "settings", "steps", "trace"}, e))
      return;
    if (auto* s = e.find("scene")) {
      readText(*s, "scene", out_.scene);
      out_.sceneMark = markOf(*s);
    } else {
      // Reported without returning, so the steps and the other keys are still checked in the same
      // pass.
      error(root, "the script names no `scene:`");
    }
    if (auto* s = e.find("seed")) {
      long long v;
      // The upper bound of 4294967295 is what keeps the cast below from losing bits.
      if (readLong(*s, "seed", v, 0, std::numeric_limits<uint32_t>::max()))
        out_.seed = static_cast<uint32_t>(v);
    }
    if (auto* s = e.find("frame_time")) readFrameTime(*s, out_.frameTime);
    if (auto* s = e.find("data_dir")) {
      readText(*s, "data_dir", out_.dataDir);
      out_.dataDirMark = markOf(*s);
    }
    if (auto* s = e.find("settings")) settings(*s);
    if (auto* s = e.find("steps"))
      steps(*s);
    else
      error(root, "the script has no `steps:`");
    if (auto* s = e.find("trace")) trace(*s);
  }

 private:
  // A key and its value; a null value is marked at its key.
  struct Entry {
    std::string key;
    YAML::Node keyNode, value;
  };
  // The checked keys of one map, in the order written. find() returns a pointer into `list`, so
  // that pointer holds only while nothing more is added.
  struct Entries {
    std::vector<Entry> list;
    const Entry* find(std::string_view k) const {
      for (auto& e : list)
        if (e.key == k) return &e;
      return nullptr;
    }
    bool has(std::string_view k) const { return find(k) != nullptr; }
  };

  static PlayMark markOf(const YAML::Node& n) { return yamlMarkOf(n); }
  static PlayMark markOf(const Entry& e) { return markOf(*where(e)); }
  // Where an entry's errors go: a null value has no place of its own but its key's.
  static const YAML::Node* where(const Entry& e) {
    // Returns a pointer into the entry, so the entry has to outlive its use.
    return e.value.IsNull() ? &e.keyNode : &e.value;
  }
  void error(PlayMark m, std::string message) { yaml_.error(m, std::move(message)); }
  void error(const YAML::Node& at, std::string message) { yaml_.error(at, std::move(message)); }
  void error(const Entry& at, std::string message) { error(markOf(at), std::move(message)); }

  // Collects the pairs of a map and refuses keys outside `allowed`. The loop runs to the end even
  // after an error, so all bad keys of the map are reported together. Missing keys are the
  // caller's business.
  bool entries(const YAML::Node& map, const std::string& ctx,
               std::initializer_list<const char*> allowed, Entries& out) {
    bool ok = true;
    for (auto it = map.begin(); it != map.end(); ++it) {
      // A key that is itself a list or map becomes the empty name, which is in none of the allowed
      // lists, so it is reported as unknown.
      std::string key = it->first.IsScalar() ? it->first.Scalar() : std::string();
      bool known = false;
      for (const char* a : allowed) known = known || key == a;
      if (!known) {
        error(it->first,
              "unknown key \"" + key + "\" in " + ctx + " (known: " + joined(allowed) + ")");
        ok = false;
      } else if (out.has(key)) {
        // The first value stays in the list; the second is only reported.
        error(it->first, "\"" + key + "\" is given twice in " + ctx);
        ok = false;
      } else {
        out.list.push_back({key, it->first, it->second});
      }
    }
    return ok;
  }

  // Reads a value without deciding its type: a scalar keeps its text, and a list has to be all
  // numbers. Null succeeds with the Null form, so a caller that needs a value must refuse that
  // form itself.
  bool literal(const Entry& e, const std::string& ctx, PlayLiteral& out) {
    out = PlayLiteral{};
    out.mark = markOf(e);
    const YAML::Node& v = e.value;
    if (v.IsNull()) return true;
    if (v.IsScalar()) {
      out.form = PlayLiteral::Form::Scalar;
      out.text = v.Scalar();
      // yaml-cpp tags a quoted scalar "!" and a plain one "?". The difference decides whether 5 is
      // a number: plain 5 is, "5" in quotes is text.
      out.quoted = v.Tag() == "!";
      return true;
    }
    if (v.IsSequence()) {
      out.form = PlayLiteral::Form::Numbers;
      // An empty list passes with no numbers in it; callers that need a certain length check it
      // themselves.
      for (auto item : v) {
        double d;
        if (!yaml_.readNumber(item, ctx, d)) return false;
        out.numbers.push_back(d);
      }
      return true;
    }
    error(e, ctx + " takes a value or a list of numbers");
    return false;
  }

  bool readText(const Entry& e, const std::string& ctx, std::string& out) {
    // The extra node tells the reader where to put the error, since a null value has no place of
    // its own.
    return yaml_.readText(e.value, ctx, out, where(e));
  }
  bool readLong(const Entry& e, const std::string& ctx, long long& out, long long lo,
                long long hi) {
    // `out` is written before the range is checked, so after a false return it may hold a value
    // out of range. The callers read into a local for that reason.
    if (!yaml_.readWhole(e.value, ctx, out, where(e))) return false;
    if (out < lo || out > hi) {
      // A limit at or above the largest int is not spelled out: a pointer of -1 gives "from 0 up",
      // and so does a seed that is too large.
      error(e, ctx + " takes a whole number from " + std::to_string(lo) +
                   (hi < std::numeric_limits<int>::max() ? " to " + std::to_string(hi) : " up"));
      return false;
    }
    return true;
  }
  // Only the lower bound is the caller's choice; the upper one is the largest int, so the cast
  // keeps the value.
  bool readInt(const Entry& e, const std::string& ctx, int& out, int lo) {
    long long v;
    if (!readLong(e, ctx, v, lo, std::numeric_limits<int>::max())) return false;
    out = static_cast<int>(v);
    return true;
  }
  bool readNumber(const Entry& e, const std::string& ctx, double& out) {
    return yaml_.readNumber(e.value, ctx, out, where(e));
  }
  bool readFloat(const Entry& e, const std::string& ctx, float& out) {
    return yaml_.readFloat(e.value, ctx, out, where(e));
  }
  // Leaves `out` untouched on failure. At the top level the default frame time then stays, and the
  // frame_time step uses the same rule to notice that reading failed.
  void readFrameTime(const Entry& e, float& out) {
    float v;
    if (!readFloat(e, "frame_time", v)) return;
    if (v <= 0) {
      error(e, "frame_time takes a number of seconds above 0");
      return;
    }
    out = v;
  }
  // Writes exactly n floats through `out`, or none at all when the list has another length or an
  // item is not a number. The caller has to provide room for n.
  bool readFloats(const Entry& e, const std::string& ctx, size_t n, float* out) {
    PlayLiteral l;
    if (!literal(e, ctx, l)) return false;
    if (l.form != PlayLiteral::Form::Numbers || l.numbers.size() != n) {
      error(e, ctx + " takes a list of " + std::to_string(n) + " numbers");
      return false;
    }
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<float>(l.numbers[i]);
    return true;
  }
  // Takes one key name or a list of them and appends to `out`. Valid names are added even when
  // others in the list are wrong, so `out` counts only if the result is true.
  bool readKeys(const Entry& e, const std::string& ctx, std::vector<Key>& out) {
    auto one = [&](const YAML::Node& n) {
      Key k;
      // Key::None is refused even if the lookup accepts a name for it, since a step has to name a
      // real key.
      if (!n.IsScalar() || !keyFromName(n.Scalar(), k) || k == Key::None) {
        error(n.IsNull() ? e.keyNode : n,
              ctx + ": unknown key name \"" + (n.IsScalar() ? n.Scalar() : std::string()) +
                  "\" (letters, digits, Up, Down, Left, Right, Space, Return, LeftShift, F1, "
                  "MouseLeft, ...)");
        return false;
      }
      out.push_back(k);
      return true;
    };
    if (e.value.IsSequence()) {
      bool ok = true;
      // one(item) stands before `&& ok` so that it still runs after a failure and every bad name
      // in the list is reported.
      for (auto item : e.value) ok = one(item) && ok;
      if (ok && out.empty()) error(e, ctx + " names no key");
      return ok && !out.empty();
    }
    return one(e.value);
  }

  // Setting names are free here, so entries() with its fixed list does not fit and duplicates are
  // looked for by hand.
  void settings(const Entry& e) {
    if (!e.value.IsMap()) {
      error(e, "settings: takes a map of names to values");
      return;
    }
    for (auto it = e.value.begin(); it != e.value.end(); ++it) {
      Entry item{it->first.Scalar(), it->first, it->second};
      PlayLiteral v;
      if (!literal(item, "setting " + item.key, v)) continue;
      // This also catches a setting with no value, since literal() lets null through.
      if (v.form != PlayLiteral::Form::Scalar) {
        error(item, "setting " + item.key + " takes a number or text");
        continue;
      }
      // A repeated setting is reported and still appended; the error alone makes the parse fail.
      for (auto& s : out_.settings)
        if (s.key == item.key) error(item.keyNode, "setting " + item.key + " is given twice");
      out_.settings.push_back({item.key, v});
    }
  }

  // A wrong entry is skipped and the rest are still checked, so the trace list holds the valid
  // ones in script order.
  void trace(const Entry& e) {
    if (!e.value.IsSequence()) {
      error(e, "trace: takes a list of {object, property} or {object, component, field}");
      return;
    }
    for (auto item : e.value) {
      if (!item.IsMap()) {
        error(item, "a trace entry is {object, property} or {object, component, field}");
        continue;
      }
      Entries m;
      if (!entries(item, "a trace entry", {"object", "component", "field", "property"}, m))
        continue;
      PlayTarget t;
      if (target(item, m, "a trace entry", t)) out_.trace.push_back(t);
    }
  }

  // object + (component) + field | property, checked as far as it can be without a scene.
  bool target(const YAML::Node& at, const Entries& m, const std::string& ctx, PlayTarget& out) {
    const Entry* object = m.find("object");
    const Entry* component = m.find("component");
    const Entry* field = m.find("field");
    const Entry* property = m.find("property");
    if (!object) {
      error(at, ctx + " names no object");
      return false;
    }
    if (!readText(*object, "object", out.object)) return false;
    out.objectMark = markOf(*object);
    // The two negations are equal when both keys are given or both are missing, and either case is
    // an error. With only `field:`, the comparison is false == true and the check passes.
    if (!field == !property) {
      error(at, ctx + " takes one of `field:` or `property:`");
      return false;
    }
    const Entry& member = field ? *field : *property;
    out.isField = field != nullptr;
    if (!readText(member, member.key, out.member)) return false;
    out.memberMark = markOf(member);
    std::string why;
    // With a component, the member is checked against its type, whichever of `field:` and
    // `property:` named it, so types have to be registered before a script is parsed. Without one,
    // only names known as node properties are checked; any other name passes, because what the
    // object carries is known only in a scene.
    if (component) {
      if (!readText(*component, "component", out.component)) return false;
      const TypeDesc* type = TypeRegistry::get().find(out.component);
      if (!type) {
        error(*component, "unknown component \"" + out.component + "\"");
        return false;
      }
      if (!PropertyAccess::checkField(*type, out.member, why)) {
        error(member, why);
        return false;
      }
    } else if (!out.isField && PropertyAccess::isNodeProperty(out.member) &&
               !PropertyAccess::checkNodeProperty(out.member, why)) {
      error(member, why);
      return false;
    }
    return true;
  }

  // Each list item is a map whose one key names the step. A wrong step is left out and the next
  // one is still read.
  void steps(const Entry& e) {
    if (!e.value.IsSequence()) {
      error(e, "steps: takes a list of steps");
      return;
    }
    for (auto item : e.value) {
      if (!item.IsMap() || item.size() != 1) {
        error(item, "a step is a map with one key (frames, hold, press, expect, ...)");
        continue;
      }
      auto it = item.begin();
      Entry s{it->first.IsScalar() ? it->first.Scalar() : std::string(), it->first, it->second};
      PlayStep step;
      // The mark is that of the step's key, and an until or expect step hands it on to its check.
      step.mark = markOf(it->first);
      // `this->` is needed because the local variable `step` hides the method of that name.
      if (this->step(s, step)) out_.steps.push_back(std::move(step));
    }
  }

  using Kind = PlayStep::Kind;

  // Picks the kind from the key and fills only the fields that kind uses; the others keep their
  // defaults from PlayStep. In branches that keep an `ok` flag, the reading call comes before `&&
  // ok`, so one error does not hide the next.
  bool step(const Entry& s, PlayStep& st) {
    const std::string& k = s.key;
    if (k == "frames") {
      st.kind = Kind::Frames;
      // 0 is allowed here, while drag and move need at least one frame.
      return readInt(s, "frames", st.frames, 0);
    }
    if (k == "frame_time") {
      st.kind = Kind::FrameTime;
      // Zero marks "not read": readFrameTime writes only values above 0, so a value still at 0
      // afterwards means an error was reported.
      st.seconds = 0;
      readFrameTime(s, st.seconds);
      return st.seconds > 0;
    }
    if (k == "hold" || k == "release" || k == "tap") {
      st.kind = k == "hold" ? Kind::Hold : k == "release" ? Kind::Release : Kind::Tap;
      return readKeys(s, k, st.keys);
    }
    if (k == "axis") return axis(s, st);
    if (k == "mouse") {
      st.kind = Kind::Mouse;
      Entries m;
      // Both keys are optional, and a missing one leaves its part of the movement at the default.
      if (!map(s, "mouse", {"dx", "dy"}, m)) return false;
      bool ok = true;
      if (auto* d = m.find("dx")) ok = readFloat(*d, "dx", st.mouse.x) && ok;
      if (auto* d = m.find("dy")) ok = readFloat(*d, "dy", st.mouse.y) && ok;
      return ok;
    }
    if (k == "scroll") {
      st.kind = Kind::Scroll;
      return readFloat(s, "scroll", st.scroll);
    }
    if (k == "press" || k == "unpress" || k == "click") {
      st.kind = k == "press" ? Kind::Press : k == "unpress" ? Kind::Unpress : Kind::Click;
      // The short form gives just the element's name, as in `press: Start`, and leaves the pointer
      // at its default. A step with no value is not a scalar, so it falls to the map form and is
      // refused there.
      if (s.value.IsScalar()) {
        st.target.object = s.value.Scalar();
        st.target.objectMark = markOf(s.value);
        return true;
      }
      Entries m;
      if (!map(s, k, {"element", "pointer"}, m)) return false;
      return element(s, m, k, st) && pointer(m, st);
    }
    if (k == "drag") {
      st.kind = Kind::Drag;
      Entries m;
      if (!map(s, k, {"element", "from", "to", "frames", "pointer"}, m)) return false;
      bool ok = pointer(m, st);
      // The element is optional for a drag because `from:` can give the start instead. Both may be
      // given; having neither is an error.
      if (m.has("element")) ok = element(s, m, k, st) && ok;
      if (auto* f = m.find("from")) {
        Vec2 v;
        if (readFloats(*f, "from", 2, &v.x))
          st.from = v;
        else
          ok = false;
      }
      if (!m.has("element") && !m.has("from")) {
        error(s.value, "drag names an `element:` or where it starts (`from:`)");
        ok = false;
      }
      if (auto* t = m.find("to")) {
        ok = readFloats(*t, "to", 2, &st.to.x) && ok;
      } else {
        error(s.value, "drag says where it ends (`to: [x, y]`, screen pixels)");
        ok = false;
      }
      // Without `frames:` the drag takes a single frame.
      st.frames = 1;
      if (auto* f = m.find("frames")) ok = readInt(*f, "frames", st.frames, 1) && ok;
      return ok;
    }
    if (k == "call") return call(s, st);
    if (k == "set") {
      st.kind = Kind::Set;
      Entries m;
      if (!map(s, k, {"object", "component", "field", "property", "value"}, m)) return false;
      bool ok = target(s.value, m, "set", st.target);
      // A missing `value:` is an error, but a `value:` that is null passes here as a literal of
      // the Null form.
      if (auto* v = m.find("value"))
        ok = literal(*v, "value", st.value) && ok;
      else {
        error(s.value, "set gives no `value:`");
        ok = false;
      }
      return ok;
    }
    if (k == "move") {
      st.kind = Kind::Move;
      Entries m;
      // Unlike `set`, a move takes no component or member; its target is the object alone.
      if (!map(s, k, {"object", "to", "frames"}, m)) return false;
      bool ok = true;
      if (auto* o = m.find("object")) {
        ok = readText(*o, "object", st.target.object);
        st.target.objectMark = markOf(*o);
      } else {
        error(s.value, "move names no object");
        ok = false;
      }
      if (auto* t = m.find("to"))
        ok = readFloats(*t, "to", 3, &st.moveTo.x) && ok;
      else {
        error(s.value, "move says where to (`to: [x, y, z]`)");
        ok = false;
      }
      st.frames = 1;
      if (auto* f = m.find("frames")) ok = readInt(*f, "frames", st.frames, 1) && ok;
      return ok;
    }
    if (k == "inbox") {
      st.kind = Kind::Inbox;
      Entries m;
      if (!map(s, "inbox", {"file", "text"}, m)) return false;
      const Entry* f = m.find("file");
      const Entry* t = m.find("text");
      if (!f || !t) {
        error(s, "inbox needs a file name and its text (`{file: hello.yaml, text: \"...\"}`)");
        return false;
      }
      if (!readText(*f, "file", st.file) || !readText(*t, "text", st.text)) return false;
      // A name, never a path: the text lands in the inbox and nowhere else.
      if (st.file.empty() || st.file[0] == '.' || st.file.find('/') != std::string::npos ||
          st.file.find('\\') != std::string::npos) {
        error(*f,
              "inbox file \"" + st.file + "\" must be a plain name, not a path or a hidden file");
        return false;
      }
      return true;
    }
    if (k == "until" || k == "expect") {
      st.kind = k == "until" ? Kind::Until : Kind::Expect;
      // The check gets its own copy of the step's mark, since it is passed around without the
      // step.
      st.check.mark = st.mark;
      return check(s, st.kind == Kind::Until, st.check);
    }
    error(s.keyNode, "unknown step \"" + k +
                         "\" (frames, frame_time, hold, release, tap, axis, mouse, scroll, press, "
                         "unpress, drag, click, call, set, move, until, expect, inbox)");
    return false;
  }

  // entries() for a step's value, after making sure that it is a map at all.
  bool map(const Entry& s, const std::string& ctx, std::initializer_list<const char*> allowed,
           Entries& out) {
    if (!s.value.IsMap()) {
      error(s, ctx + " takes a map of " + joined(allowed));
      return false;
    }
    return entries(s.value, ctx, allowed, out);
  }

  // The element's name goes into target.object, the same field the short form of press fills, so
  // both forms look alike afterwards.
  bool element(const Entry& s, const Entries& m, const std::string& ctx, PlayStep& st) {
    const Entry* e = m.find("element");
    if (!e) {
      error(s.value, ctx + " names no `element:`");
      return false;
    }
    st.target.objectMark = markOf(*e);
    return readText(*e, "element", st.target.object);
  }

  // A missing pointer is no error and leaves the default; a given one has to be 0 or more.
  bool pointer(const Entries& m, PlayStep& st) {
    const Entry* p = m.find("pointer");
    return !p || readInt(*p, "pointer", st.pointer, 0);
  }

  // Keeps the axes in script order. `{Vertical: 1, Horizontal: null}` gives Vertical with 1 and
  // Horizontal with no value, which is how letting go is told apart from a value of 0.
  bool axis(const Entry& s, PlayStep& st) {
    st.kind = Kind::Axis;
    if (!s.value.IsMap() || s.value.size() == 0) {
      error(s, "axis takes a map of axis names to values ({Vertical: 1}; null lets go)");
      return false;
    }
    bool ok = true;
    for (auto it = s.value.begin(); it != s.value.end(); ++it) {
      Entry a{it->first.Scalar(), it->first, it->second};
      bool known = false;
      for (const char* n : kAxes) known = known || a.key == n;
      if (!known) {
        error(a.keyNode, "unknown axis \"" + a.key +
                             "\" (Horizontal, Vertical, Mouse X, Mouse Y, Mouse ScrollWheel)");
        ok = false;
        continue;
      }
      if (a.value.IsNull()) {
        st.axes.emplace_back(a.key, std::nullopt);
        continue;
      }
      float v;
      if (readFloat(a, "axis " + a.key, v))
        st.axes.emplace_back(a.key, v);
      else
        ok = false;
    }
    return ok;
  }

  // Reads a method call and, when the component is named, checks method and argument against its
  // type straight away. Without a component that check cannot be done here.
  bool call(const Entry& s, PlayStep& st) {
    st.kind = Kind::Call;
    Entries m;
    if (!map(s, "call", {"object", "component", "method", "args"}, m)) return false;
    bool ok = true;
    if (auto* o = m.find("object")) {
      ok = readText(*o, "object", st.target.object);
      st.target.objectMark = markOf(*o);
    } else {
      error(s.value, "call names no object");
      ok = false;
    }
    const Entry* method = m.find("method");
    if (!method) {
      error(s.value, "call names no method");
      return false;
    }
    if (!readText(*method, "method", st.method)) return false;
    st.target.memberMark = markOf(*method);
    if (auto* a = m.find("args")) {
      if (!a->value.IsSequence()) {
        error(*a, "args takes a list ([] or [value])");
        return false;
      }
      for (auto item : a->value) {
        // The entry borrows the key of `args`, so an error about a null item points there.
        Entry ie{"args", a->keyNode, item};
        PlayLiteral l;
        if (!literal(ie, "an argument", l)) return false;
        // A null item, as in `[null]`, ends up here as well, so a missing argument has to be
        // written as `[]` or left out.
        if (l.form != PlayLiteral::Form::Scalar) {
          error(ie, "an argument is one bool, number or text");
          return false;
        }
        st.args.push_back(l);
      }
      if (st.args.size() > 1) {
        error(*a, "a method takes at most one argument");
        return false;
      }
    }
    if (auto* c = m.find("component")) {
      if (!readText(*c, "component", st.target.component)) return false;
      const TypeDesc* type = TypeRegistry::get().find(st.target.component);
      if (!type) {
        error(*c, "unknown component \"" + st.target.component + "\"");
        return false;
      }
      const MethodDesc* md = type->findMethod(st.method);
      if (!md) {
        error(*method, st.target.component + " has no method \"" + st.method + "\"");
        return false;
      }
      MethodArg arg;
      std::string why;
      PlayLiteral none;
      // `none` is a literal of the Null form and stands for "no argument given". The converted
      // value is thrown away; only the verdict and its reason matter here.
      if (!playMethodArg(md->arg, st.args.empty() ? none : st.args[0], arg, why)) {
        error(st.args.empty() ? markOf(*method) : st.args[0].mark, why);
        return false;
      }
    }
    return ok;
  }

  // Reads the one comparison of a check into c.op, c.value and c.tol. `{near: 2, tol: 0.1}`
  // passes, `{near: 2}` fails for want of a tolerance, and `{equals: 2, tol: 0.1}` is refused at
  // the end because tol belongs to near.
  bool comparison(const YAML::Node& at, const Entries& m, PlayCheck& c) {
    int n = 0;
    // has() counts as 0 or 1, so n is the number of comparisons given.
    for (const char* k : {"equals", "near", "below", "above"}) n += m.has(k);
    if (n != 1) {
      error(at, "give one comparison: equals, near (with tol), below or above");
      return false;
    }
    const Entry* tol = m.find("tol");
    if (auto* e = m.find("equals")) {
      c.op = PlayCheck::Op::Equals;
      if (!literal(*e, "equals", c.value)) return false;
      // literal() accepts null, so it has to be refused here.
      if (c.value.form == PlayLiteral::Form::Null) {
        error(*e, "equals takes a number, text, true/false or a list of numbers");
        return false;
      }
    } else if (auto* nearEntry = m.find("near")) {
      c.op = PlayCheck::Op::Near;
      if (!literal(*nearEntry, "near", c.value)) return false;
      double d;
      // A quoted number such as "2" is text and is refused as well.
      if (!(c.value.asNumber(d) || c.value.form == PlayLiteral::Form::Numbers)) {
        error(*nearEntry, "near takes a number or a list of numbers");
        return false;
      }
      if (!tol) {
        error(*nearEntry, "near needs `tol:`, the largest difference that still holds");
        return false;
      }
      if (!readNumber(*tol, "tol", c.tol)) return false;
      if (c.tol < 0) {
        error(*tol, "tol takes a number of 0 or more");
        return false;
      }
    } else {
      // Exactly one comparison is present and the two others are ruled out by now, so when `below`
      // is missing, `above` must be there and `bound` is never null.
      const Entry* bound = m.has("below") ? m.find("below") : m.find("above");
      c.op = bound->key == "below" ? PlayCheck::Op::Below : PlayCheck::Op::Above;
      double d;
      if (!literal(*bound, bound->key, c.value)) return false;
      if (!c.value.asNumber(d)) {
        error(*bound, bound->key + " takes a number");
        return false;
      }
    }
    if (tol && c.op != PlayCheck::Op::Near) {
      error(tol->keyNode, "tol goes with near");
      return false;
    }
    return true;
  }

  // Reads the map of an until or expect step. The steps are: accept the keys of all kinds of
  // check, settle max_frames, make sure there is one subject, then let that subject's branch
  // refuse the keys that do not belong to it.
  bool check(const Entry& s, bool until, PlayCheck& c) {
    const std::string ctx = s.key;
    if (!s.value.IsMap()) {
      error(s, ctx + " takes a map ({object: ..., property: ..., equals: ...}, {log: ...}, ...)");
      return false;
    }
    std::initializer_list<const char*> all = {
        "object",     "component", "field",     "property",   "equals",         "near",
        "tol",        "below",     "above",     "log",        "setting",        "scene",
        "time_scale", "level",     "completed", "max_frames", "transforms_hash"};
    Entries m;
    if (!entries(s.value, ctx, all, m)) return false;
    bool ok = true;
    // A wait needs a limit of at least one frame so that it can fail; an expect looks once and may
    // not have one.
    if (until) {
      if (auto* f = m.find("max_frames"))
        ok = readInt(*f, "max_frames", c.maxFrames, 1);
      else {
        error(s.value, "until needs `max_frames:`, how long to wait before it fails");
        ok = false;
      }
    } else if (auto* f = m.find("max_frames")) {
      error(f->keyNode, "max_frames goes with until");
      ok = false;
    }
    int subjects = 0;
    for (const char* k :
         {"object", "log", "setting", "scene", "time_scale", "level", "transforms_hash"})
      subjects += m.has(k);
    // This has to hold before the branches below, as they take the first subject they find.
    // `completed` and `property` are not counted because they only qualify another subject.
    if (subjects != 1) {
      error(s.value, ctx +
                         " names one thing to check: object, log, setting, scene, time_scale, "
                         "level or transforms_hash");
      return false;
    }
    // Keys that belong to another kind of check.
    auto only = [&](const char* subject, std::initializer_list<const char*> allowed) {
      for (auto& e : m.list) {
        // max_frames has been dealt with above for both until and expect, so it is let through
        // here and not reported twice.
        bool fits = e.key == "max_frames";
        for (const char* a : allowed) fits = fits || e.key == a;
        if (!fits) {
          error(e.keyNode, "\"" + e.key + "\" does not go with " + subject + " in " + ctx);
          ok = false;
        }
      }
    };
    if (m.has("object")) {
      c.subject = PlayCheck::Subject::Object;
      only("object",
           {"object", "component", "field", "property", "equals", "near", "tol", "below", "above"});
      ok = target(s.value, m, ctx, c.target) && ok;
      // The comparison is read even if the target was wrong, so that its errors are reported too.
      return comparison(s.value, m, c) && ok;
    }
    if (auto* e = m.find("log")) {
      c.subject = PlayCheck::Subject::Log;
      // A log check has no value to compare with; the text in c.name only has to turn up.
      c.op = PlayCheck::Op::Present;
      only("log", {"log"});
      return readText(*e, "log", c.name) && ok;
    }
    if (auto* e = m.find("scene")) {
      c.subject = PlayCheck::Subject::Scene;
      c.op = PlayCheck::Op::Equals;
      only("scene", {"scene"});
      return readText(*e, "scene", c.name) && ok;
    }
    if (auto* e = m.find("setting")) {
      c.subject = PlayCheck::Subject::Setting;
      only("setting", {"setting", "equals", "near", "tol", "below", "above"});
      ok = readText(*e, "setting", c.name) && ok;
      return comparison(s.value, m, c) && ok;
    }
    if (auto* e = m.find("level")) {
      c.subject = PlayCheck::Subject::Level;
      c.op = PlayCheck::Op::Equals;
      only("level", {"level", "completed", "property", "equals"});
      ok = readText(*e, "level", c.name) && ok;
      c.nameMark = markOf(*e);
      const Entry* done = m.find("completed");
      const Entry* property = m.find("property");
      // Equal means both or neither was given. `{level: A, completed: true}` and `{level: A,
      // property: star_1, equals: true}` are the two valid shapes.
      if ((done != nullptr) == (property != nullptr)) {
        error(s.value,
              "a level check takes `completed: true|false` or `property: NAME` with "
              "`equals: true|false`");
        return false;
      }
      // Both shapes leave their true or false in the same place, c.value. After the branches
      // below, `value` cannot be null.
      const Entry* value = done ? done : m.find("equals");
      if (property) {
        ok = readText(*property, "property", c.property) && ok;
        if (ok && c.property.empty()) {
          error(*property, "property takes the name of a level property (star_1)");
          ok = false;
        }
        if (!value) {
          error(s.value, "a level property check needs `equals: true|false`");
          return false;
        }
      } else if (auto* extra = m.find("equals")) {
        error(extra->keyNode, "equals goes with property in a level check");
        return false;
      }
      bool b;
      // Only a plain true or false counts; in quotes it is text and is refused.
      if (!literal(*value, value->key, c.value) || !c.value.asBool(b)) {
        error(*value, value->key + " takes true or false");
        return false;
      }
      return ok;
    }
    if (auto* e = m.find("transforms_hash")) {
      c.subject = PlayCheck::Subject::TransformsHash;
      c.op = PlayCheck::Op::Equals;
      only("transforms_hash", {"transforms_hash"});
      // Pinned at a moment, not waited for: a pose that only passes through a value is no pin.
      if (until) {
        error(e->keyNode, "transforms_hash goes with expect");
        return false;
      }
      // The hash is parsed from the text as written, so quotes make no difference and a hash made
      // up of digits alone is not turned into a number.
      if (!literal(*e, "transforms_hash", c.value) || c.value.form != PlayLiteral::Form::Scalar ||
          !parseTransformsHash(c.value.text, c.hash)) {
        error(*e, "transforms_hash takes 16 hex digits (\"1f2e3d4c5b6a7980\")");
        return false;
      }
      return ok;
    }
    // One subject was counted and the six others have returned, so time_scale is present and `e`
    // is not null.
    const Entry* e = m.find("time_scale");
    c.subject = PlayCheck::Subject::TimeScale;
    c.op = PlayCheck::Op::Equals;
    only("time_scale", {"time_scale"});
    double d;
    if (!literal(*e, "time_scale", c.value) || !c.value.asNumber(d)) {
      error(*e, "time_scale takes a number");
      return false;
    }
    return ok;
  }

  PlayScript& out_;
  // Adds to the caller's error list, the one whose size parsePlayScript compares at the end.
  YamlReader yaml_;
};
}  // namespace

// Quoted text is never a number, so a script can ask for the text "5" as opposed to the value 5.
bool PlayLiteral::asNumber(double& out) const {
  return form == Form::Scalar && !quoted && parseYamlNumber(text, out);
}

bool PlayLiteral::asBool(bool& out) const {
  return form == Form::Scalar && !quoted && parseYamlBool(text, out);
}

// The value as shown in messages. Numbers and booleans appear bare and other text in quotes, so 5
// and "5" can be told apart; a list looks like [1, 2.5].
std::string PlayLiteral::describe() const {
  switch (form) {
    case Form::Null:
      return "null";
    case Form::Scalar: {
      double d;
      bool b;
      return asNumber(d) || asBool(b) ? text : "\"" + text + "\"";
    }
    case Form::Numbers: {
      std::string s = "[";
      // "%.9g" writes at most 16 characters for a double, so 32 are enough.
      char buf[32];
      for (size_t i = 0; i < numbers.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%.9g", numbers[i]);
        s += (i ? ", " : "") + std::string(buf);
      }
      return s + "]";
    }
  }
  return {};
}

// Converts a literal to the argument type a method declares. On false, `why` holds the reason; a
// null literal means that no argument was given.
bool playMethodArg(ArgKind kind, const PlayLiteral& l, MethodArg& out, std::string& why) {
  bool given = l.form != PlayLiteral::Form::Null;
  if (kind == ArgKind::None) {
    out = std::monostate{};
    if (given) why = "the method takes no argument";
    return !given;
  }
  if (!given) {
    why = "the method takes one argument";
    return false;
  }
  double d;
  bool b;
  switch (kind) {
    case ArgKind::Bool:
      if (!l.asBool(b)) break;
      out = b;
      return true;
    case ArgKind::Int:
      // Takes 3 and 3.0 but not 2.5. The bound keeps the cast within an int and also stops
      // infinity, which passes the floor test; -2147483648 falls just outside it.
      if (!l.asNumber(d) || d != std::floor(d) || std::fabs(d) > 2147483647.0) break;
      out = static_cast<int>(d);
      return true;
    case ArgKind::Float:
      if (!l.asNumber(d)) break;
      out = static_cast<float>(d);
      return true;
    case ArgKind::String:
      // The text is passed on as written, so 007 stays "007" and true stays "true".
      out = l.text;
      return true;
    case ArgKind::None:
      break;
  }
  // Reached by the `break` of a failed conversion: 2.5 for an Int gives "the method takes a whole
  // number, not 2.5".
  const char* want = kind == ArgKind::Bool  ? "true or false"
                     : kind == ArgKind::Int ? "a whole number"
                                            : "a number";
  why = std::string("the method takes ") + want + ", not " + l.describe();
  return false;
}

bool parsePlayScript(const std::string& text, const std::string& file, PlayScript& out,
                     LoadErrors& errors) {
  // The list may already hold errors from elsewhere, so only growth counts: with 2 before and 3
  // after, this script failed.
  size_t before = errors.size();
  // Clears what an earlier parse left. The file name has to be set after this and before the
  // Parser is built, which reads it.
  out = PlayScript{};
  out.file = file;
  YAML::Node root;
  if (!parseYamlText(file, text, root, errors)) return false;
  guardYaml(file, root, errors, [&] { Parser(out, errors).root(root); });
  return errors.size() == before;
}

// Returns false if the file cannot be read or the script has errors; the error list says which.
bool loadPlayScript(const std::string& file, PlayScript& out, LoadErrors& errors) {
  // Binary mode hands the bytes to the parser unchanged, with no newline translation.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    // Line and column are 0 because the error concerns the whole file.
    errors.push_back({file, 0, 0, "cannot read the play script"});
    return false;
  }
  std::ostringstream text;
  // An empty file sets the fail bit on `text`, which does no harm, since only its string is used
  // and that is then empty.
  text << in.rdbuf();
  return parsePlayScript(text.str(), file, out, errors);
}
