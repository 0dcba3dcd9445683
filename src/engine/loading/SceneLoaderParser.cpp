/*
 * Turns the YAML text of one scene or prefab into TemplateData, gathering mistakes with their
 * positions rather than stopping at the first. parse sets the per-file state, then parseRoot reads
 * the materials before the nodes, and parseNode goes down the tree, handing components and prefab
 * overrides to parseFields, which has parseValue check each value against its field's descriptor.
 * Once the tree is read, collectNeeds walks it again to match references that prefabs left unset
 * against the overrides of their instances. The error list is shared with the prefab source, and
 * its growth alone decides whether parse succeeded.
 */
#include "engine/loading/SceneLoaderParser.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/loading/YamlFile.h"
#include "engine/render/ModelAsset.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/render.h"

namespace {

// What a lookup of a missing key gives: reads as false.
const YAML::Node kAbsent(YAML::NodeType::Undefined);

// %g drops trailing zeros, so a bound of 0.5 shows as "0.5" in a message and not as "0.500000".
std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

// A list of calls is a list of listeners: empty is a valid wiring.
bool isListenerList(const FieldDesc& f) {
  return f.kind == FieldKind::Array && f.element && f.element->kind == FieldKind::Call;
}

// An array counts as a reference when its elements do, however deeply nested. The answer decides
// two things: whether null may stand as a value in parseValue, and whether parseComponents must
// notice that a field is missing.
bool isReference(const FieldDesc& f) {
  switch (f.kind) {
    case FieldKind::NodeRef:
    case FieldKind::ComponentRef:
    case FieldKind::Template:
    case FieldKind::Clip:
    case FieldKind::Model:
    case FieldKind::Material:
    case FieldKind::Call:
      return true;
    case FieldKind::Array:
      return f.element && isReference(*f.element);
    default:
      return false;
  }
}

// Shared by parseComponents and collectNeeds, so a missing reference reads the same whether it is
// found at once or only after the tree is read.
std::string leftEmpty(const FieldDesc& f, const TypeDesc& owner) {
  return "field '" + f.name + "' of " + owner.name + ": required reference left empty";
}

// Gives -1 for anything that is not a hex digit; readColor relies on that sign to reject the text.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Both "" and "." give no segments, which means the starting node itself. Empty segments are kept,
// not dropped: "a//b" gives "a", "", "b" and "a/" gives "a", "". Callers look for them to reject a
// malformed path.
std::vector<std::string> splitPath(const std::string& p) {
  std::vector<std::string> out;
  if (p.empty() || p == ".") return out;
  size_t start = 0;
  for (;;) {
    size_t slash = p.find('/', start);
    out.push_back(p.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return out;
}

}  // namespace

SceneLoaderParser::SceneLoaderParser(std::string assetsDir, PrefabSource prefabs,
                                     LoadErrors& errors)
    : assetsDir_(std::move(assetsDir)), prefabs_(std::move(prefabs)), errors_(errors) {}

void SceneLoaderParser::error(const YAML::Node& at, std::string message) {
  yaml_.error(at, std::move(message));
}

// The first entry of a repeated key wins: later ones are reported and never reach f, so a handler
// may assume it sees a key once. The map must already be known to be a map; the callers check that
// before coming here.
template <class F>
void SceneLoaderParser::eachEntry(const YAML::Node& map, F&& f) {
  std::set<std::string> seen;
  // Entries are yielded by value: bind them, never their members, past the statement.
  for (const auto& kv : map) {
    const YAML::Node key = kv.first;
    if (!key.IsScalar()) {
      error(key, "a key must be a plain name");
      continue;
    }
    if (!seen.insert(key.Scalar()).second) {
      error(key, "duplicate key '" + key.Scalar() + "'");
      continue;
    }
    f(key.Scalar(), key, kv.second);
  }
}

// out.file must be set before the call, since it names the file in the messages. The result can be
// false while out still holds the nodes that could be read.
bool SceneLoaderParser::parse(const std::string& text, bool isPrefab, TemplateData& out) {
  file_ = out.file;
  yaml_ = YamlReader(file_, errors_);
  isPrefab_ = isPrefab;
  // The list may already hold messages from other files, so success is judged by growth, not by
  // emptiness: 3 before and 3 after is a success. Errors added by the prefab source during this
  // parse count too.
  size_t before = errors_.size();
  YAML::Node doc;
  if (parseYamlText(file_, text, doc, errors_))
    guardYaml(file_, doc, errors_, [&] { parseRoot(doc, out); });
  // An empty path stands for the prefab root, which is reachable. It is not the same as the null
  // pointer passed for a scene, which means that no instance can reach the node.
  const std::vector<std::string> root;
  for (const LoadNode& r : out.roots) collectNeeds(r, isPrefab_ ? &root : nullptr, out.needs);
  return errors_.size() == before;
}

// Works on the finished tree because a 'set' entry may be written before or after the key it
// relates to. An instance is checked against the needs of its own prefab; a plain node offers its
// unset fields and then recurses into its children.
void SceneLoaderParser::collectNeeds(const LoadNode& n, const std::vector<std::string>* at,
                                     std::vector<LoadNeed>& out) {
  if (n.isInstance) {
    if (!n.prefab) return;  // could not be read: already reported
    // These needs were worked out when the inner prefab was parsed, and already include what its
    // own nested instances passed up, so one level is enough here.
    for (const LoadNeed& need : n.prefab->needs) {
      // An override meets a need only if type, path and field all agree. It is compared with the
      // fields the entry names, not with those that parsed, so a bad value is not reported a
      // second time as a missing one.
      bool met = false;
      for (const LoadOverride& o : n.overrides)
        met |= o.type == need.type && o.segments == need.segments &&
               std::find(o.named.begin(), o.named.end(), need.field) != o.named.end();
      if (met) continue;
      // In a prefab the need moves up to whoever places this one, with its path made relative to
      // the outer root: an instance at "arm" whose prefab needs "hand" yields "arm/hand".
      if (at) {
        LoadNeed up = need;
        up.segments.insert(up.segments.begin(), at->begin(), at->end());
        out.push_back(std::move(up));
      } else {
        // No outer instance can supply the field, so this is final. The position is that of the
        // 'prefab' value, where the missing 'set' entry would belong.
        errors_.push_back({file_, n.prefabMark.line, n.prefabMark.column,
                           "prefab '" + n.prefab->path + "' needs field '" + need.field->name +
                               "' of " + need.type->name + " at '" + need.path() +
                               "' set by its instance"});
      }
    }
    return;
  }
  // In a scene the unset lists are empty, because parseComponents reports there straight away.
  // Whatever this loop finds therefore comes from a prefab.
  for (size_t i = 0; i < n.components.size(); ++i) {
    const LoadComponent& lc = n.components[i];
    // `set:` reaches the first component of a type only.
    bool first = true;
    // Stays true only while no earlier component on the node has the same type. With two of one
    // type, a need for the second could never be met, so it becomes an error instead.
    for (size_t j = 0; j < i; ++j) first &= n.components[j].type != lc.type;
    for (const FieldDesc* f : lc.unset) {
      if (at && first)
        out.push_back({*at, lc.type, f});
      else
        errors_.push_back({file_, lc.mark.line, lc.mark.column,
                           leftEmpty(*f, *lc.type) +
                               " (an instance's 'set:' cannot reach it: not the first node of "
                               "its name, or not the first " +
                               lc.type->name + " on it)"});
    }
  }
  for (size_t i = 0; i < n.children.size(); ++i) {
    const LoadNode& c = n.children[i];
    // `set:` paths match the first child of a name, as lookups do.
    const std::string name = builtNameOf(c);
    // A child can be addressed if its parent can, it has a name, and no earlier sibling shares
    // that name. Of two children called "wheel", the second is unreachable.
    bool reachable = at && !name.empty();
    for (size_t j = 0; reachable && j < i; ++j) reachable = builtNameOf(n.children[j]) != name;
    std::vector<std::string> path;
    if (reachable) {
      path = *at;
      path.push_back(name);
    }
    // Passing null marks the whole subtree as unreachable, so an unset reference anywhere below is
    // reported instead of offered to an instance.
    collectNeeds(c, reachable ? &path : nullptr, out);
  }
}

void SceneLoaderParser::parseRoot(const YAML::Node& root, TemplateData& out) {
  // The same text serves for a root of the wrong shape and for an unknown key, so both messages
  // tell the reader what is allowed.
  const char* shape = isPrefab_ ? "a prefab file is a map with 'materials' (optional) and 'node'"
                                : "a scene file is a map with 'materials' (optional) and 'nodes'";
  if (!root.IsMap()) {
    error(root, shape);
    return;
  }
  // Materials first: nodes may come before them in the file.
  if (const YAML::Node m = root["materials"]) parseMaterials(m);
  const char* nodesKey = isPrefab_ ? "node" : "nodes";
  bool sawNodes = false;
  // Materials are skipped because they have been read above, yet the key still passes through
  // eachEntry, which is what reports a second 'materials' block.
  eachEntry(root, [&](const std::string& key, const YAML::Node& k, const YAML::Node& v) {
    if (key == "materials") return;
    if (key != nodesKey) {
      error(k, "unknown key '" + key + "' (" + shape + ")");
      return;
    }
    sawNodes = true;
    if (isPrefab_) {
      // The node is added first and filled in place. parseNode appends only to the node's own
      // children, never to the list that holds it, so the reference stays valid throughout.
      parseNode(v, out.roots.emplace_back());
    } else if (v.IsSequence()) {
      for (const YAML::Node& n : v) parseNode(n, out.roots.emplace_back());
    } else if (!v.IsNull()) {
      // A null 'nodes', like a missing one, is accepted as a scene with no nodes. Only a prefab
      // must have its root.
      error(v, "'nodes' is a list of nodes");
    }
  });
  if (isPrefab_ && !sawNodes) error(root, "a prefab file needs its root 'node'");
}

// Fills materials_, where parseValue later looks names up. Keys left out keep the defaults of
// Material, and a name with a null value gives a material made of defaults alone.
void SceneLoaderParser::parseMaterials(const YAML::Node& m) {
  if (m.IsNull()) return;
  if (!m.IsMap()) {
    error(m, "'materials' maps names to materials");
    return;
  }
  eachEntry(m, [&](const std::string& name, const YAML::Node&, const YAML::Node& v) {
    auto mat = std::make_shared<Material>();
    mat->name = name;
    std::string ctx = "material '" + name + "'";
    if (v.IsMap()) {
      eachEntry(v, [&](const std::string& key, const YAML::Node& k, const YAML::Node& x) {
        if (key == "color") {
          readColor(x, ctx + " color", mat->color);
        } else if (key == "emission") {
          readColor(x, ctx + " emission", mat->emissionColor);
        } else if (key == "metallic") {
          yaml_.readFloat(x, ctx + " metallic", mat->metallic);
        } else if (key == "smoothness") {
          yaml_.readFloat(x, ctx + " smoothness", mat->smoothness);
        } else if (key == "ground") {
          // How a plane with this material draws: the bare grid, or a surface of the yard.
          static const char* const kGrounds[] = {"grid", "asphalt", "concrete", "gravel", "grass"};
          std::string g;
          if (!yaml_.readText(x, ctx + " ground", g)) return;
          auto at = std::find(std::begin(kGrounds), std::end(kGrounds), g);
          if (at == std::end(kGrounds)) {
            error(x, ctx + " ground: unknown surface '" + g +
                         "' (grid, asphalt, concrete, gravel, grass)");
            return;
          }
          // The position in kGrounds is cast straight to the enum: "gravel" is at index 3 and
          // becomes GroundSurface(3). The order of the names must therefore follow the enum, and a
          // new surface has to be added at the matching place and in the messages.
          mat->ground = GroundSurface(at - std::begin(kGrounds));
        } else if (key == "keywords") {
          if (!x.IsSequence()) {
            error(x, ctx + " keywords: expected a list of names");
            return;
          }
          // An unreadable word is reported and passed over; the remaining words are still enabled.
          for (const YAML::Node& w : x) {
            std::string word;
            if (yaml_.readText(w, ctx + " keywords", word)) mat->enableKeyword(word);
          }
        } else {
          error(k, "unknown key '" + key + "' of " + ctx +
                       " (color, emission, metallic, smoothness, ground, keywords)");
        }
      });
    } else if (!v.IsNull()) {
      error(v, ctx + ": expected a map (color, emission, metallic, smoothness, ground, keywords)");
    }
    // Stored even when some of its keys were wrong. Otherwise each field using the name would add
    // a "no material" message on top of the real cause.
    materials_[name] = std::move(mat);
  });
}

// '/' separates the steps of a path, so a name holding one would be split by splitPath and could
// not be found. out is written only on success.
bool SceneLoaderParser::readName(const YAML::Node& v, std::string& out) {
  if (!v.IsScalar() || v.Scalar().empty()) {
    error(v, "a node name is a non-empty text, got " + yamlShown(v));
    return false;
  }
  if (v.Scalar().find('/') != std::string::npos) {
    error(v, "a node name cannot hold '/': '" + v.Scalar() + "'");
    return false;
  }
  out = v.Scalar();
  return true;
}

void SceneLoaderParser::parseNode(const YAML::Node& y, LoadNode& out) {
  // Taken before the shape check, so even a node that turns out not to be a map has a position.
  out.mark = yamlMarkOf(y);
  if (!y.IsMap()) {
    error(y, "a node is a map (name, tag, active, position, euler, scale, components, children)");
    return;
  }
  // Decided before the loop because keys may come in any order: 'set' or 'components' can stand
  // above 'prefab', and their handling depends on this flag. A 'prefab' key with a null value
  // still makes the node an instance; prefabAt then deals with the value.
  out.isInstance = static_cast<bool>(y["prefab"]);
  eachEntry(y, [&](const std::string& key, const YAML::Node& k, const YAML::Node& v) {
    if (key == "name") {
      std::string n;
      if (readName(v, n)) out.name = n;
    } else if (key == "tag") {
      std::string t;
      if (yaml_.readText(v, "tag", t)) out.tag = t;
    } else if (key == "active") {
      bool a;
      if (yaml_.readBool(v, "active", a)) out.active = a;
    } else if (key == "position" || key == "euler" || key == "scale") {
      Vec3 p;
      // Three floats are written starting at p.x, which relies on x, y and z lying next to one
      // another in Vec3. The target is assigned only if all three were read.
      if (yaml_.readFloats(v, key, 3, &p.x))
        (key == "position" ? out.position : key == "euler" ? out.euler : out.scale) = p;
    } else if (key == "components" || key == "children") {
      if (out.isInstance) {
        error(k, "a prefab instance takes no '" + key + "' (change its fields with 'set')");
      } else if (key == "components") {
        parseComponents(v, out.components);
      } else if (v.IsSequence()) {
        for (const YAML::Node& c : v) parseNode(c, out.children.emplace_back());
      } else if (!v.IsNull()) {
        error(v, "'children' is a list of nodes");
      }
    } else if (key == "prefab") {
      out.prefabMark = yamlMarkOf(v);
      // Null when the prefab could not be had. The node remains an instance, and collectNeeds
      // skips it.
      out.prefab = prefabAt(v, "prefab", true);
    } else if (key == "set") {
      if (!out.isInstance)
        error(k, "'set' belongs to a prefab instance");
      else
        parseOverrides(v, out.overrides);
    } else {
      error(k, "unknown node key '" + key + "'");
    }
  });
  // An instance may go without a name of its own; a plain node may not.
  if (!out.isInstance && !out.name) error(y, "a node needs a 'name'");
}

// An entry without a known type is reported and skipped whole, since its fields cannot be checked
// without a descriptor. Other entries are still read.
void SceneLoaderParser::parseComponents(const YAML::Node& y, std::vector<LoadComponent>& out) {
  if (y.IsNull()) return;
  if (!y.IsSequence()) {
    error(y, "'components' is a list");
    return;
  }
  for (const YAML::Node& c : y) {
    if (!c.IsMap()) {
      error(c, "a component is a map with a 'type'");
      continue;
    }
    YAML::Node typeKey, typeValue;
    bool hasType = false;
    // Searched by hand rather than with c["type"], because the key node is wanted too: its
    // position marks the component in later messages. The first 'type' wins, in line with
    // eachEntry.
    for (const auto& kv : c)
      if (!hasType && kv.first.IsScalar() && kv.first.Scalar() == "type") {
        // reset points the handle at another node. Plain assignment in yaml-cpp would change the
        // node the handle already refers to.
        typeKey.reset(kv.first);
        typeValue.reset(kv.second);
        hasType = true;
      }
    if (!hasType) {
      error(c, "a component needs a 'type'");
      continue;
    }
    const TypeDesc* type =
        typeValue.IsScalar() ? TypeRegistry::get().find(typeValue.Scalar()) : nullptr;
    if (!type) {
      error(typeValue, "unknown component type " + yamlShown(typeValue));
      continue;
    }
    // Added only once the type is known, so a stored component has a non-null type, which
    // collectNeeds dereferences unchecked.
    LoadComponent& lc = out.emplace_back();
    lc.mark = yamlMarkOf(typeKey);
    lc.type = type;
    parseFields(c, *type, lc.fields, {"type", "enabled"});
    lc.enabled = readEnabled(c, *type);
    // A required reference the file does not mention is reported once, at the type line; a prefab
    // leaves it to its instances instead (see collectNeeds).
    for (const FieldDesc& f : type->fields) {
      // Only required references are looked for. A missing number or text is no error, and a
      // missing listener list means no listeners.
      if (!isReference(f) || f.isOptional || f.kind == FieldKind::Property) continue;
      if (isListenerList(f)) continue;
      if (c[f.name]) continue;  // given: its own value was checked
      // The descriptor's address is kept, not a copy. collectNeeds later compares it with the
      // addresses findField returned for the overrides, so descriptors must stay where they are.
      if (isPrefab_)
        lc.unset.push_back(&f);
      else
        errors_.push_back({file_, lc.mark.line, lc.mark.column, leftEmpty(f, *type)});
    }
  }
}

// A 'set' entry with a bad path or type is dropped after its message; one with a bad field value
// is kept without that field.
void SceneLoaderParser::parseOverrides(const YAML::Node& y, std::vector<LoadOverride>& out) {
  if (y.IsNull()) return;
  if (!y.IsSequence()) {
    error(y, "'set' is a list of {path, component, FIELD: VALUE ...}");
    return;
  }
  for (const YAML::Node& e : y) {
    if (!e.IsMap()) {
      error(e, "a 'set' entry is a map: {path, component, FIELD: VALUE ...}");
      continue;
    }
    const YAML::Node path = e["path"], component = e["component"];
    if (!path || !component) {
      error(e, "a 'set' entry needs a 'path' (\"\" for the instance root) and a 'component'");
      continue;
    }
    LoadOverride o;
    o.mark = yamlMarkOf(e);
    // A null path is read like "": o.path stays empty and the entry addresses the instance root.
    if (!path.IsNull()) {
      if (!path.IsScalar()) {
        error(path, "set: a path is a text, got " + yamlShown(path));
        continue;
      }
      o.path = path.Scalar();
    }
    o.segments = splitPath(o.path);
    bool badPath = false;
    // Paths here are relative to the instance, so a leading '/' is refused as well: "/arm" splits
    // into "" and "arm", and the empty segment makes it bad.
    for (auto& s : o.segments) badPath |= s.empty();
    if (badPath) {
      error(path, "set: bad path '" + o.path + "'");
      continue;
    }
    o.type = component.IsScalar() ? TypeRegistry::get().find(component.Scalar()) : nullptr;
    if (!o.type) {
      error(component, "set: unknown component type " + yamlShown(component));
      continue;
    }
    parseFields(e, *o.type, o.fields, {"path", "component", "enabled"});
    o.enabled = readEnabled(e, *o.type);
    // Collects the fields the entry mentions, whether or not their values could be read.
    // collectNeeds uses the list to tell a field that was given badly from one that was forgotten.
    for (const auto& kv : e)
      if (kv.first.IsScalar())
        if (const FieldDesc* f = o.type->findField(kv.first.Scalar())) o.named.push_back(f);
    out.push_back(std::move(o));
  }
}

// A field whose value fails is reported and left out, so the fields in out are ones that
// parseValue accepted.
void SceneLoaderParser::parseFields(const YAML::Node& map, const TypeDesc& type,
                                    std::vector<LoadField>& out,
                                    std::initializer_list<const char*> skip) {
  eachEntry(map, [&](const std::string& key, const YAML::Node& k, const YAML::Node& v) {
    // Reserved keys are handled by the caller. Without this they would be reported as unknown
    // fields.
    for (const char* s : skip)
      if (key == s) return;
    const FieldDesc* f = type.findField(key);
    if (!f) {
      error(k, "unknown field '" + key + "' of " + type.name);
      return;
    }
    if (f->kind == FieldKind::Property) {
      error(k, "'" + key + "' of " + type.name + " is read-only here");
      return;
    }
    // The owner is stored beside the field so that later steps know which type the descriptor was
    // found on.
    LoadField lf;
    lf.field = f;
    lf.owner = &type;
    if (parseValue(*f, "field '" + key + "' of " + type.name, v, lf.value))
      out.push_back(std::move(lf));
  });
}

// An empty result means the file gives no usable answer, which differs from false: the key is
// absent, or its value was not a bool.
std::optional<bool> SceneLoaderParser::readEnabled(const YAML::Node& entry, const TypeDesc& type) {
  const YAML::Node v = entry["enabled"];
  bool on;
  if (!v || !yaml_.readBool(v, "'enabled' of " + type.name, on)) return std::nullopt;
  return on;
}

// Null is settled first, then the field's kind picks the reader. On false, out may be half filled,
// so callers must throw it away. Paths are checked for their form only; what they point to is not
// known yet.
bool SceneLoaderParser::parseValue(const FieldDesc& f, const std::string& ctx, const YAML::Node& v,
                                   LoadDatum& out) {
  using Form = LoadDatum::Form;
  out.mark = yamlMarkOf(v);
  if (v.IsNull()) {
    // Null makes sense only as "no reference". It is stored for optional references and for
    // listener lists, and is an error for plain values and required references.
    if (!isReference(f)) {
      error(v, ctx + ": needs a value");
      return false;
    }
    if (!f.isOptional && !isListenerList(f)) {
      error(v, ctx + ": required reference left empty");
      return false;
    }
    out.form = Form::Null;
    return true;
  }
  // Both ends are allowed: with a range of 0..1, 1 passes and 1.5 is reported as "1.5 is outside
  // 0..1". A NaN fails both comparisons and is refused when a range is set.
  auto inRange = [&](float x) {
    if (!f.hasRange || (x >= f.rangeMin && x <= f.rangeMax)) return true;
    error(v,
          ctx + ": " + number(x) + " is outside " + number(f.rangeMin) + ".." + number(f.rangeMax));
    return false;
  };
  out.form = Form::Plain;
  switch (f.kind) {
    case FieldKind::Bool: {
      bool b;
      if (!yaml_.readBool(v, ctx, b)) return false;
      out.plain = b;
      return true;
    }
    case FieldKind::Int: {
      int i;
      // The bounds are compared as floats, which hold whole numbers exactly up to 16777216.
      if (!yaml_.readInt(v, ctx, i) || !inRange(static_cast<float>(i))) return false;
      out.plain = i;
      return true;
    }
    case FieldKind::Float: {
      float x;
      if (!yaml_.readFloat(v, ctx, x) || !inRange(x)) return false;
      // A further test the type can add beyond a plain range. acceptsText follows the number in
      // the message, so it has to read as the rest of that sentence.
      if (f.accepts && !f.accepts(x)) {
        error(v, ctx + ": " + number(x) + " " + f.acceptsText);
        return false;
      }
      out.plain = x;
      return true;
    }
    case FieldKind::String: {
      std::string s;
      if (!yaml_.readText(v, ctx, s)) return false;
      out.plain = s;
      return true;
    }
    case FieldKind::Vec2: {
      Vec2 p;
      if (!yaml_.readFloats(v, ctx, 2, &p.x)) return false;
      out.plain = p;
      return true;
    }
    case FieldKind::Vec3: {
      Vec3 p;
      if (!yaml_.readFloats(v, ctx, 3, &p.x)) return false;
      out.plain = p;
      return true;
    }
    case FieldKind::Color: {
      Color c;
      if (!readColor(v, ctx, c)) return false;
      out.plain = c;
      return true;
    }
    case FieldKind::Key: {
      Key k;
      if (!v.IsScalar() || !keyFromName(v.Scalar(), k)) {
        error(v, ctx + ": unknown key name " + yamlShown(v));
        return false;
      }
      out.plain = static_cast<int>(k);
      return true;
    }
    case FieldKind::Enum: {
      // Without names there is nothing to check against, so whatever whole number is read is
      // taken.
      if (f.enumNames.empty()) {
        int i;
        if (!yaml_.readInt(v, ctx, i)) return false;
        out.plain = i;
        return true;
      }
      // Takes a name or its index as text. With names Low, Mid, High, both "High" and "2" store 2.
      if (v.IsScalar())
        for (size_t i = 0; i < f.enumNames.size(); ++i)
          if (f.enumNames[i] == v.Scalar() || std::to_string(i) == v.Scalar()) {
            out.plain = static_cast<int>(i);
            return true;
          }
      std::string names;
      for (auto& n : f.enumNames) names += (names.empty() ? "" : ", ") + n;
      // The value's number stands for its name, within the names' count.
      if (v.IsScalar() && !v.Scalar().empty() &&
          (std::isdigit(static_cast<unsigned char>(v.Scalar()[0])) || v.Scalar()[0] == '-')) {
        // A plain valid index has matched above, so this handles other spellings and numbers out
        // of range. With three names, 7 is reported as outside 0..2 rather than as an unknown
        // name. The list is not empty here, so size minus one cannot wrap.
        int i;
        if (!yaml_.readInt(v, ctx, i)) return false;
        if (i >= 0 && static_cast<size_t>(i) < f.enumNames.size()) {
          out.plain = i;
          return true;
        }
        error(v, ctx + ": " + std::to_string(i) + " is outside 0.." +
                     std::to_string(f.enumNames.size() - 1) + " (" + names + ")");
        return false;
      }
      error(v, ctx + ": unknown value " + yamlShown(v) + " (one of " + names + ")");
      return false;
    }
    case FieldKind::NodeRef:
      out.form = Form::NodePath;
      return readPath(v, ctx, out.path);
    case FieldKind::ComponentRef: {
      // A bare path leaves the component type open; the map form names it, and is stored under a
      // different form so the two can be told apart later.
      if (v.IsScalar()) {
        out.form = Form::NodePath;
        return readPath(v, ctx, out.path);
      }
      const YAML::Node node = v.IsMap() ? v["node"] : kAbsent;
      const YAML::Node comp = v.IsMap() ? v["component"] : kAbsent;
      // With both keys present, a size of exactly 2 proves there is no stray or repeated key.
      if (!node || !comp || v.size() != 2) {
        error(v, ctx + ": expected a node path or {node: PATH, component: TYPE}");
        return false;
      }
      out.form = Form::ComponentAt;
      if (!readPath(node, ctx, out.path)) return false;
      out.component = comp.IsScalar() ? TypeRegistry::get().find(comp.Scalar()) : nullptr;
      if (!out.component) {
        error(comp, ctx + ": unknown component type " + yamlShown(comp));
        return false;
      }
      return true;
    }
    case FieldKind::Template: {
      // Looking up a key on a scalar throws in yaml-cpp, so a value that is not a map gets kAbsent
      // and ends in the ordinary message below.
      const YAML::Node p = v.IsMap() ? v["prefab"] : kAbsent;
      if (!p || v.size() != 1) {
        error(v, ctx + ": expected {prefab: PATH}");
        return false;
      }
      out.form = Form::Prefab;
      // Passing false says that this field refers to a prefab and is not a node built from it; the
      // prefab source treats the two differently.
      out.prefab.data = prefabAt(p, ctx, false);
      out.prefab.path = p.IsScalar() ? p.Scalar() : std::string();
      return out.prefab.data != nullptr;
    }
    case FieldKind::Clip: {
      std::string spec, why;
      if (!yaml_.readText(v, ctx, spec)) return false;
      out.form = Form::Clip;
      // The clip is loaded while parsing, so a bad one is reported at its place in the text, with
      // the loader's reason in why.
      out.clip = AudioClip::load(spec, assetsDir_, why);
      if (!out.clip) error(v, ctx + ": " + why);
      return out.clip != nullptr;
    }
    case FieldKind::Model: {
      // PATH, or {file: PATH, node: NAME} to draw one node of the file and what hangs on it.
      const YAML::Node file = v.IsMap() ? v["file"] : v;
      const YAML::Node node = v.IsMap() ? v["node"] : kAbsent;
      // The allowed size depends on whether 'node' is there. {file: a, nod: b} has two entries but
      // no 'node', so one is expected and the misspelt key is caught.
      if (!file || (v.IsMap() && v.size() != (node ? 2u : 1u))) {
        error(v, ctx + ": expected a model path or {file: PATH, node: NAME}");
        return false;
      }
      std::string why;
      if (!yaml_.readText(file, ctx, out.model.file)) return false;
      if (node && !yaml_.readText(node, ctx, out.model.nodeName)) return false;
      out.form = Form::Model;
      out.model.asset = ModelAsset::load(out.model.file, assetsDir_, why);
      if (!out.model.asset) {
        error(file, ctx + ": " + why);
        return false;
      }
      // The asset must be loaded before the name can be looked up in it. A negative index means
      // there is no such node.
      if (node) {
        out.model.node = out.model.asset->findNode(out.model.nodeName);
        if (out.model.node < 0) {
          error(node,
                ctx + ": no node '" + out.model.nodeName + "' in model '" + out.model.file + "'");
          return false;
        }
      }
      return true;
    }
    case FieldKind::Material: {
      if (v.IsScalar()) {
        // Only names from this file's own 'materials' are found, which is why parseRoot reads them
        // ahead of the nodes. Fields that use one name share one Material.
        auto it = materials_.find(v.Scalar());
        if (it == materials_.end()) {
          error(v, ctx + ": no material '" + v.Scalar() + "' in this file's 'materials'");
          return false;
        }
        out.form = Form::Material;
        out.material = it->second;
        return true;
      }
      const YAML::Node r = v.IsMap() ? v["renderer"] : kAbsent;
      if (!r || v.size() != 1) {
        error(v, ctx + ": expected a material name or {renderer: PATH}");
        return false;
      }
      // The material will be taken from a renderer in the tree, so only the path is kept for now.
      out.form = Form::RendererMaterial;
      return readPath(r, ctx, out.path);
    }
    case FieldKind::Call:
      return parseCall(ctx, v, out);
    case FieldKind::Array: {
      if (!v.IsSequence()) {
        error(v, ctx + ": expected a list, got " + yamlShown(v));
        return false;
      }
      out.form = Form::List;
      // An empty list reaches this point and is judged by minCount alone, unlike null, which was
      // settled at the top.
      if (v.size() < f.minCount) {
        error(v, ctx + ": " + std::to_string(v.size()) + " items, needs at least " +
                     std::to_string(f.minCount));
        return false;
      }
      bool ok = true;
      // &= does not short-circuit, so the remaining items are still read after a bad one and their
      // mistakes are reported in the same run. One bad item makes the whole list fail.
      for (const YAML::Node& item : v)
        ok &= parseValue(*f.element, ctx, item, out.items.emplace_back());
      return ok;
    }
    case FieldKind::Property:
      break;
  }
  error(v, ctx + ": cannot be set from a file");
  return false;
}

// The parts are checked in a fixed order because each depends on the last: the method is looked up
// on the component type, and the method's descriptor gives the kind of argument.
bool SceneLoaderParser::parseCall(const std::string& ctx, const YAML::Node& v, LoadDatum& out) {
  out.form = LoadDatum::Form::Call;
  if (!v.IsMap()) {
    error(v, ctx + ": expected {target: PATH, component: TYPE, method: NAME, arg: VALUE}");
    return false;
  }
  // Absent until seen (a default-made YAML::Node counts as present).
  YAML::Node target = kAbsent, component = kAbsent, method = kAbsent, arg = kAbsent;
  bool ok = true;
  // The four handles begin as copies of kAbsent and share its node. reset rebinds one handle
  // alone; assigning with = would write through the shared node and change the others and the
  // constant too. A repeated key is reported by eachEntry without clearing ok, and parse still
  // fails through the error count.
  eachEntry(v, [&](const std::string& key, const YAML::Node& k, const YAML::Node& x) {
    if (key == "target")
      target.reset(x);
    else if (key == "component")
      component.reset(x);
    else if (key == "method")
      method.reset(x);
    else if (key == "arg")
      arg.reset(x);
    else {
      error(k, ctx + ": unknown key '" + key + "' (target, component, method, arg)");
      ok = false;
    }
  });
  if (!ok) return false;
  if (!target || !component || !method) {
    error(v, ctx + ": a call needs 'target', 'component' and 'method'");
    return false;
  }
  if (!readPath(target, ctx, out.path)) return false;
  out.component = component.IsScalar() ? TypeRegistry::get().find(component.Scalar()) : nullptr;
  if (!out.component) {
    error(component, ctx + ": unknown component type " + yamlShown(component));
    return false;
  }
  out.method = method.IsScalar() ? out.component->findMethod(method.Scalar()) : nullptr;
  if (!out.method) {
    error(method, ctx + ": no method " + yamlShown(method) + " on " + out.component->name);
    return false;
  }
  // No arg is fine for a method that takes one: an element passing its own value (a toggle).
  if (!arg || arg.IsNull()) return true;
  // An argument is refused here when the method takes none, so parseArg is not called with
  // ArgKind::None from this path.
  if (out.method->arg == ArgKind::None) {
    error(arg, ctx + ": method '" + out.method->name + "' of " + out.component->name +
                   " takes no argument");
    return false;
  }
  return parseArg(out.method->arg, ctx + " arg", arg, out.arg);
}

// The stored alternative follows the method's declared kind, not the look of the text, so the same
// YAML scalar can end up as text for one method and as a number for another.
bool SceneLoaderParser::parseArg(ArgKind kind, const std::string& ctx, const YAML::Node& v,
                                 MethodArg& out) {
  switch (kind) {
    case ArgKind::Bool: {
      bool b;
      if (!yaml_.readBool(v, ctx, b)) return false;
      out = b;
      return true;
    }
    case ArgKind::Int: {
      int i;
      if (!yaml_.readInt(v, ctx, i)) return false;
      out = i;
      return true;
    }
    case ArgKind::Float: {
      float x;
      if (!yaml_.readFloat(v, ctx, x)) return false;
      out = x;
      return true;
    }
    case ArgKind::String: {
      std::string s;
      if (!yaml_.readText(v, ctx, s)) return false;
      out = s;
      return true;
    }
    case ArgKind::None:
      break;
  }
  return false;
}

// Returns null after any failure. The use's file, line, column and context go along, so the source
// can point its own messages at this place, and it writes them to the same error list that parse
// counts.
std::shared_ptr<const TemplateData> SceneLoaderParser::prefabAt(const YAML::Node& v,
                                                                const std::string& ctx,
                                                                bool asInstance) {
  std::string path;
  if (!yaml_.readText(v, ctx, path)) return nullptr;
  if (path.empty()) {
    error(v, ctx + ": empty prefab path");
    return nullptr;
  }
  LoadMark m = yamlMarkOf(v);
  return prefabs_(path, asInstance, LoadError{file_, m.line, m.column, ctx}, errors_);
}

// out is written only once all channels are good, so a failed read leaves the previous colour in
// place. In YAML the hex form must be quoted, because an unquoted # after a space starts a
// comment.
bool SceneLoaderParser::readColor(const YAML::Node& v, const std::string& ctx, Color& out) {
  if (v.IsScalar() && !v.Scalar().empty() && v.Scalar()[0] == '#') {
    const std::string& s = v.Scalar();
    // Seven characters are # and three channels; nine add alpha, which otherwise stays 1.
    bool ok = s.size() == 7 || s.size() == 9;
    float ch[4] = {0, 0, 0, 1};
    // i steps over pairs at 1, 3, 5 and 7, and i / 2 turns that into channels 0 to 3. In "#FF8000"
    // the pair at 3 is 80, that is 8 * 16 + 0 = 128, and 128 / 255 gives about 0.502 for green.
    for (size_t i = 1; ok && i + 1 < s.size(); i += 2) {
      int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
      ok = hi >= 0 && lo >= 0;
      if (ok) ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    if (ok) {
      out = {ch[0], ch[1], ch[2], ch[3]};
      return true;
    }
  } else if (v.IsSequence() && (v.size() == 3 || v.size() == 4)) {
    float ch[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < v.size(); ++i) {
      if (!yaml_.readFloat(v[i], ctx, ch[i])) return false;
      // Channels in a list are fractions, so a value like 255 is refused, not scaled.
      if (ch[i] < 0 || ch[i] > 1) {
        error(v[i], ctx + ": a colour channel lies in 0..1, got " + number(ch[i]));
        return false;
      }
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
  }
  error(v, ctx + ": expected [r, g, b], [r, g, b, a] (0..1) or \"#RRGGBB\", got " + yamlShown(v));
  return false;
}

bool SceneLoaderParser::readPath(const YAML::Node& v, const std::string& ctx, std::string& out) {
  if (!v.IsScalar()) {
    error(v, ctx + ": expected a node path, got " + yamlShown(v));
    return false;
  }
  // "." and "" both mean the node the path starts from, and are stored as the empty text.
  out = v.Scalar() == "." ? std::string() : v.Scalar();
  // In a prefab the empty path is its root. A scene has a list of roots, so there it would name
  // nothing.
  if (out.empty() && !isPrefab_) {
    error(v, ctx + ": an empty path names no node in a scene");
    return false;
  }
  // A leading '/' starts at the scene root, from a prefab too; the root itself is no node.
  bool fromRoot = !out.empty() && out.front() == '/';
  // Needs its own check: with the slash removed nothing is left, splitPath returns no segments,
  // and the loop below would find no fault.
  if (out == "/") {
    error(v, ctx + ": bad path '/'");
    return false;
  }
  // The leading '/' is removed before splitting, or its empty first segment would be refused.
  // "/yard/gate" is checked as "yard" and "gate", while "//gate" still fails. out keeps the slash,
  // so later steps can see where the path starts.
  for (auto& s : splitPath(fromRoot ? out.substr(1) : out))
    if (s.empty()) {
      error(v, ctx + ": bad path '" + out + "'");
      return false;
    }
  return true;
}
