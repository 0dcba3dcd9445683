/*
 * Reads and writes one named value on a scene node, converting between the engine's own types and
 * a small common form that scripts can compare and print. bind() resolves a name to a node
 * property or a component field and must succeed before read() or write() is called, because both
 * follow the pointers it stores. Reading takes the whole value and then cuts out a single part if
 * one was named. Writing reads first too, since the current value decides which literals are
 * accepted and supplies the parts left alone. Failures return false with a reason in `why`.
 */
#include "engine/scene/PropertyAccess.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <typeindex>

namespace {
// Nine significant digits are enough to tell any two floats apart: a float 0.1 prints as
// 0.100000001, while 2.5 stays 2.5.
std::string formatNumber(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

// The list may hold at most four values, the size of `numbers`. `parts` is kept as a pointer, so
// it must outlive the reading (callers pass literals), and its letters must stand in the same
// order as the values.
void setNumbers(PlayReading& r, const char* parts, std::initializer_list<double> v) {
  r.type = PlayReading::Type::Numbers;
  r.parts = parts;
  r.count = 0;
  for (double d : v) r.numbers[r.count++] = d;
}

// Rounds to the nearest whole step: 0.5 gives 127.5 and so 128. Nothing is clamped, so a channel
// of 2.0 reads as 510.
double toByte(float c) { return static_cast<double>(std::lround(static_cast<double>(c) * 255.0)); }

// A Value as play scripts see it; false for an empty one.
bool fromValue(const Value& v, PlayReading& out) {
  // Only the members that belong to the chosen type are set; the others keep what they held, so
  // look at `type` first.
  if (auto* b = std::get_if<bool>(&v)) {
    out.type = PlayReading::Type::Bool;
    out.flag = *b;
  } else if (auto* d = std::get_if<double>(&v)) {
    out.type = PlayReading::Type::Number;
    out.number = *d;
  } else if (auto* s = std::get_if<std::string>(&v)) {
    out.type = PlayReading::Type::Text;
    out.text = *s;
  } else if (auto* p = std::get_if<Vec3>(&v)) {
    setNumbers(out, "xyz", {p->x, p->y, p->z});
  } else if (auto* c = std::get_if<Color>(&v)) {
    setNumbers(out, "rgba", {toByte(c->r), toByte(c->g), toByte(c->b), toByte(c->a)});
  } else if (auto* q = std::get_if<Quat>(&v)) {
    setNumbers(out, "xyzw", {q->x, q->y, q->z, q->w});
  } else {
    return false;
  }
  return true;
}

// The reading back as a Value of the same kind as `like`.
Value toValue(const PlayReading& r, const Value& like) {
  // `like` matters only for Numbers, where the count alone cannot tell a colour from a rotation.
  // The other readings carry their type with them.
  switch (r.type) {
    case PlayReading::Type::Bool:
      return Value{r.flag};
    case PlayReading::Type::Number:
      return Value{r.number};
    case PlayReading::Type::Text:
      return Value{r.text};
    case PlayReading::Type::Numbers:
      break;
  }
  const double* n = r.numbers;
  auto f = [](double d) { return static_cast<float>(d); };
  // Undoes toByte(): 128 goes back as about 0.502.
  if (std::holds_alternative<Color>(like))
    return Value{Color(f(n[0] / 255), f(n[1] / 255), f(n[2] / 255), f(n[3] / 255))};
  if (std::holds_alternative<Quat>(like)) return Value{Quat(f(n[0]), f(n[1]), f(n[2]), f(n[3]))};
  // Any other `like`, an empty one included, leads to a Vec3 made of the first three numbers.
  return Value{Vec3(f(n[0]), f(n[1]), f(n[2]))};
}

int partIndex(const char* parts, char part) {
  // strchr also finds the closing zero, so without the test a part of 0 (the whole value) would
  // give the length of the list as its index instead of -1.
  const char* at = part ? std::strchr(parts, part) : nullptr;
  return at ? static_cast<int>(at - parts) : -1;
}

// "xyz" becomes ".x, .y, .z", for use in messages.
std::string listParts(const char* parts) {
  std::string out;
  for (const char* p = parts; *p; ++p) {
    if (!out.empty()) out += ", ";
    out += '.';
    out += *p;
  }
  return out;
}

// Splits "position.y" into the name and its one-letter part; false when the part is not one
// letter.
bool splitMember(std::string_view member, std::string_view& name, char& part) {
  // `name` is set even when the result is false, so callers can still use it in a message.
  // "position.xy" and "position." both fail, one with two letters after the dot and the other with
  // none. The views point into `member` and last no longer than it does.
  size_t dot = member.find('.');
  name = member.substr(0, dot);
  part = 0;
  if (dot == std::string_view::npos) return true;
  std::string_view rest = member.substr(dot + 1);
  if (rest.size() != 1) return false;
  part = rest[0];
  return true;
}

// Null means that no part of this kind can be checked from the type alone; checkField() then
// refuses any part unless the field is a Property.
const char* partsOfKind(FieldKind k) {
  switch (k) {
    case FieldKind::Vec2:
      return "xy";
    case FieldKind::Vec3:
      return "xyz";
    case FieldKind::Color:
      return "rgba";
    default:
      return nullptr;
  }
}

const FieldDesc* fieldOf(const TypeDesc& t, std::string_view name) { return t.findField(name); }
}  // namespace

// Text is quoted so that the text "true" looks different from the flag true.
std::string PlayReading::describe() const {
  switch (type) {
    case Type::Bool:
      return flag ? "true" : "false";
    case Type::Number:
      return formatNumber(number);
    case Type::Text:
      return "\"" + text + "\"";
    case Type::Numbers: {
      std::string s = "[";
      for (int i = 0; i < count; ++i) s += (i ? ", " : "") + formatNumber(numbers[i]);
      return s + "]";
    }
  }
  return {};
}

// The match is exact, including case. None is what sends bind() on to the components.
PropertyAccess::NodeProp PropertyAccess::nodeProp(std::string_view n) {
  static const std::pair<const char*, NodeProp> kProps[] = {
      {"active", NodeProp::Active},
      {"activeInTree", NodeProp::ActiveInTree},
      {"tag", NodeProp::Tag},
      {"position", NodeProp::Position},
      {"localPosition", NodeProp::LocalPosition},
      {"euler", NodeProp::Euler},
      {"localEuler", NodeProp::LocalEuler},
      {"rotation", NodeProp::Rotation},
      {"localScale", NodeProp::LocalScale}};
  for (auto& [name, p] : kProps)
    if (n == name) return p;
  return NodeProp::None;
}

// The part is not judged here: "position.q" passes, and checkNodeProperty() is what refuses it.
bool PropertyAccess::isNodeProperty(std::string_view member) {
  return nodeProp(member.substr(0, member.find('.'))) != NodeProp::None;
}

// Meant for names that isNodeProperty() accepts. An unknown name is treated like a vector, so
// "foo.x" would pass.
bool PropertyAccess::checkNodeProperty(std::string_view member, std::string& why) {
  std::string_view name;
  char part = 0;
  bool oneLetter = splitMember(member, name, part);
  NodeProp p = nodeProp(name);
  const char* parts = p == NodeProp::Rotation ? "xyzw"
                      : (p == NodeProp::Active || p == NodeProp::ActiveInTree || p == NodeProp::Tag)
                          ? ""
                          : "xyz";
  // For "position.w" partIndex() looks in "xyz" and gives -1, so it is refused; plain "position"
  // has a part of 0 and passes.
  if (!oneLetter || (part && partIndex(parts, part) < 0)) {
    why = "\"" + std::string(member) + "\": " + std::string(name) +
          (*parts ? " has the parts " + listParts(parts) : " has no parts");
    return false;
  }
  return true;
}

bool PropertyAccess::checkField(const TypeDesc& type, std::string_view member, std::string& why) {
  std::string_view name;
  char part = 0;
  bool oneLetter = splitMember(member, name, part);
  const FieldDesc* f = fieldOf(type, name);
  if (!f) {
    why = type.name + " has no field or property \"" + std::string(name) + "\"";
    return false;
  }
  const char* parts = partsOfKind(f->kind);
  // Properties show their shape only when read.
  if (f->kind == FieldKind::Property && oneLetter) return true;
  // `parts` is null for kinds without parts and has to be tested before partIndex() searches it.
  if (!oneLetter || (part && (!parts || partIndex(parts, part) < 0))) {
    why = "\"" + std::string(member) + "\": " + type.name + "." + std::string(name) +
          (parts ? " has the parts " + listParts(parts) : " has no parts");
    return false;
  }
  return true;
}

// When the component does not name its type itself, typeid on the reference gives the class the
// object really has, not Component, and the registry is searched for that.
const TypeDesc* PropertyAccess::typeOf(const Component& c) {
  return c.type() ? c.type() : TypeRegistry::get().find(std::type_index(typeid(c)));
}

// Drops any earlier binding first, so one object can be bound again and again. The part of a
// component field is not checked here: "speed.x" binds, and read() or write() refuses it once the
// value's shape is known. The stored pointers do not keep the node or component alive, so a
// binding is good only as long as they are.
bool PropertyAccess::bind(Node& node, const std::string& component, const std::string& member,
                          std::string& why, bool nodeProperties) {
  node_ = &node;
  component_ = nullptr;
  field_ = nullptr;
  std::string_view name;
  if (!splitMember(member, name, part_)) {
    why = "\"" + member + "\": a part is one letter (.x, .y, .z, .w, .r, .g, .b, .a)";
    return false;
  }
  name_ = std::string(name);
  // Naming a component, or passing false for nodeProperties, skips the node's own names, so that a
  // component's field called "position" can still be reached.
  prop_ = component.empty() && nodeProperties ? nodeProp(name) : NodeProp::None;
  if (prop_ != NodeProp::None) return checkNodeProperty(member, why);

  for (auto& c : node.components()) {
    if (c->destroyed()) continue;
    const TypeDesc* t = typeOf(*c);
    if (!t || (!component.empty() && t->name != component)) continue;
    if (const FieldDesc* f = fieldOf(*t, name)) {
      component_ = c.get();
      field_ = f;
      return true;
    }
    // With a component named, the first live one of that type settles the matter. Without a name
    // the search moves on to the next component.
    if (!component.empty()) {
      why = component + " has no field or property \"" + name_ + "\"";
      return false;
    }
  }
  if (!component.empty())
    why = node.path() + " has no component " + component;
  else
    why = node.path() + " has no property \"" + name_ +
          "\" and none of its components has a field by that name";
  return false;
}

// Ignores part_: read() and write() both need the whole value before they can pick out or replace
// one part.
bool PropertyAccess::readWhole(PlayReading& out, std::string& why) const {
  // `out` may be reused and fromValue() does not touch this flag. Left true, it would make write()
  // take plain text for an enumeration.
  out.hasNumber = false;
  switch (prop_) {
    case NodeProp::None:
      break;
    case NodeProp::Active:
    case NodeProp::ActiveInTree:
      out.type = PlayReading::Type::Bool;
      out.flag = prop_ == NodeProp::Active ? node_->activeSelf() : node_->activeInHierarchy();
      return true;
    case NodeProp::Tag:
      out.type = PlayReading::Type::Text;
      out.text = node_->tag();
      return true;
    case NodeProp::Rotation: {
      Quat q = node_->rotation();
      setNumbers(out, "xyzw", {q.x, q.y, q.z, q.w});
      return true;
    }
    // Takes in the vector properties, with LocalScale as the last choice. A new NodeProp without a
    // case of its own would read as the local scale.
    default: {
      Vec3 v = prop_ == NodeProp::Position        ? node_->position()
               : prop_ == NodeProp::LocalPosition ? node_->localPosition()
               : prop_ == NodeProp::Euler         ? node_->euler()
               : prop_ == NodeProp::LocalEuler    ? node_->localEuler()
                                                  : node_->localScale();
      setNumbers(out, "xyz", {v.x, v.y, v.z});
      return true;
    }
  }

  const FieldDesc& f = *field_;
  // Kinds whose registered reader (if any) is not what scripts compare: a key reads by name, a
  // reference by the path of what it names.
  void* at = f.address && f.kind != FieldKind::Property ? f.address(*component_) : nullptr;
  // Without an address the switch is given Property, which has no case, and the getter below is
  // used. So `at` is not null inside the cases.
  switch (at ? f.kind : FieldKind::Property) {
    case FieldKind::Vec2: {
      Vec2 v = *static_cast<Vec2*>(at);
      setNumbers(out, "xy", {v.x, v.y});
      return true;
    }
    case FieldKind::Key:
      out.type = PlayReading::Type::Text;
      out.text = std::string(keyName(*static_cast<Key*>(at)));
      return true;
    // An unset reference reads as empty text, and writeWhole() takes empty text as the order to
    // clear it, so the two agree.
    case FieldKind::NodeRef: {
      Node* n = static_cast<Ref<Node>*>(at)->get();
      out.type = PlayReading::Type::Text;
      out.text = n ? n->path() : std::string();
      return true;
    }
    case FieldKind::ComponentRef: {
      Component* c = f.readComponent ? f.readComponent(at) : nullptr;
      out.type = PlayReading::Type::Text;
      out.text = c ? c->node().path() : std::string();
      return true;
    }
    default:
      break;
  }
  if (!f.get) {
    why = f.name + " cannot be read by a play script";
    return false;
  }
  if (!fromValue(f.get(*component_), out)) {
    why = f.name + " has no value to read";
    return false;
  }
  // The getter gives an enumeration as its index. With the names {Off, On}, 1 reads as the text On
  // and `number` stays 1. An index outside the names stays a plain number.
  if (f.kind == FieldKind::Enum && out.type == PlayReading::Type::Number) {
    auto i = static_cast<long>(out.number);
    if (i >= 0 && i < static_cast<long>(f.enumNames.size())) {
      out.type = PlayReading::Type::Text;
      out.text = f.enumNames[static_cast<size_t>(i)];
      out.hasNumber = true;
    }
  }
  return true;
}

bool PropertyAccess::read(PlayReading& out, std::string& why) const {
  if (!readWhole(out, why)) return false;
  if (!part_) return true;
  // Values that are not Numbers get -1 and so refuse every part.
  int i = out.type == PlayReading::Type::Numbers ? partIndex(out.parts, part_) : -1;
  if (i < 0 || i >= out.count) {
    why = name_ + " has no part ." + std::string(1, part_);
    return false;
  }
  out.type = PlayReading::Type::Number;
  out.number = out.numbers[i];
  return true;
}

// Nothing is changed until the literal has been matched against the current value, so a literal of
// the wrong shape leaves the target as it was.
bool PropertyAccess::write(const PlayLiteral& v, std::string& why) {
  if (prop_ == NodeProp::ActiveInTree) {
    why = "activeInTree cannot be set (set active)";
    return false;
  }
  PlayReading want;
  std::string readWhy;
  if (!readWhole(want, readWhy)) {
    // A property that cannot be read takes the value the way the script writes it.
    if (!field_ || field_->kind != FieldKind::Property || !field_->set) {
      why = field_ && !field_->set && field_->kind == FieldKind::Property
                ? field_->name + " cannot be set"
                : readWhy;
      return false;
    }
    double d;
    bool b;
    // Without a current value the literal's own form decides. Text comes last because any scalar
    // would pass as text, true and 2.5 included.
    if (v.form == PlayLiteral::Form::Numbers && v.numbers.size() == 3) {
      setNumbers(want, "xyz", {v.numbers[0], v.numbers[1], v.numbers[2]});
    } else if (v.asBool(b)) {
      want.type = PlayReading::Type::Bool;
      want.flag = b;
    } else if (v.asNumber(d)) {
      want.type = PlayReading::Type::Number;
      want.number = d;
    } else if (v.form == PlayLiteral::Form::Scalar) {
      want.type = PlayReading::Type::Text;
      want.text = v.text;
    } else {
      why = "cannot set " + name_ + " to " + v.describe();
      return false;
    }
    return writeWhole(want, v, why);
  }

  // One part is set by writing the whole value back: with position [1, 2, 3], setting .y to 5
  // writes [1, 5, 3].
  if (part_) {
    int i = want.type == PlayReading::Type::Numbers ? partIndex(want.parts, part_) : -1;
    double d;
    if (i < 0 || i >= want.count) {
      why = name_ + " has no part ." + std::string(1, part_);
      return false;
    }
    if (!v.asNumber(d)) {
      why = name_ + "." + std::string(1, part_) + " takes a number, not " + v.describe();
      return false;
    }
    want.numbers[i] = d;
    return writeWhole(want, v, why);
  }

  switch (want.type) {
    case PlayReading::Type::Bool:
      if (!v.asBool(want.flag)) {
        why = name_ + " takes true or false, not " + v.describe();
        return false;
      }
      break;
    case PlayReading::Type::Number:
      if (!v.asNumber(want.number)) {
        why = name_ + " takes a number, not " + v.describe();
        return false;
      }
      break;
    case PlayReading::Type::Text:
      if (want.hasNumber) {  // an enumeration: by name or by index
        double d;
        auto& names = field_->enumNames;
        bool found = false;
        // Names are tried before indexes, so a name that looks like a number is still found as a
        // name.
        for (size_t i = 0; i < names.size() && !found; ++i)
          if (v.form == PlayLiteral::Form::Scalar && names[i] == v.text) {
            want.number = static_cast<double>(i);
            found = true;
          }
        // The range is tested before rounding down, so 1.7 picks entry 1 and -0.5 is refused.
        if (!found && v.asNumber(d) && d >= 0 && d < static_cast<double>(names.size())) {
          want.number = std::floor(d);
          found = true;
        }
        if (!found) {
          why = name_ + " takes one of its names, not " + v.describe();
          return false;
        }
        // The setter is given the index, so the reading has to stop being text before toValue()
        // sees it.
        want.type = PlayReading::Type::Number;
        break;
      }
      if (v.form != PlayLiteral::Form::Scalar) {
        why = name_ + " takes text, not " + v.describe();
        return false;
      }
      want.text = v.text;
      break;
    case PlayReading::Type::Numbers: {
      size_t n = v.numbers.size();
      bool colour = std::strcmp(want.parts, "rgba") == 0;
      // The count must match exactly, except that a colour may come as three numbers: [255, 0, 0]
      // is accepted.
      if (v.form != PlayLiteral::Form::Numbers ||
          !(n == static_cast<size_t>(want.count) || (colour && n == 3))) {
        why = name_ + " takes " + std::to_string(want.count) + " numbers [" +
              listParts(want.parts) + "]" + (colour ? " (0-255; alpha may be left out)" : "") +
              ", not " + v.describe();
        return false;
      }
      for (size_t i = 0; i < n; ++i) want.numbers[i] = v.numbers[i];
      // A left-out alpha means opaque; the current alpha is not kept.
      if (colour && n == 3) want.numbers[3] = 255;
      break;
    }
  }
  return writeWhole(want, v, why);
}

// Expects `r` to have the type that readWhole() gives for this target, with an enumeration turned
// into its index. `literal` is used only to word the message.
bool PropertyAccess::writeWhole(const PlayReading& r, const PlayLiteral& literal,
                                std::string& why) {
  auto f = [](double d) { return static_cast<float>(d); };
  const double* n = r.numbers;
  switch (prop_) {
    case NodeProp::None:
      break;
    case NodeProp::Active:
      node_->setActive(r.flag);
      return true;
    case NodeProp::Tag:
      node_->setTag(r.text);
      return true;
    case NodeProp::Rotation:
      // Changing a single part breaks the unit length, so the rotation is normalized: (0, 0, 0, 2)
      // is stored as (0, 0, 0, 1). A part can therefore read back differently from what was
      // written.
      node_->setRotation(Quat(f(n[0]), f(n[1]), f(n[2]), f(n[3])).normalized());
      return true;
    case NodeProp::Position:
      node_->setPosition({f(n[0]), f(n[1]), f(n[2])});
      return true;
    case NodeProp::LocalPosition:
      node_->setLocalPosition({f(n[0]), f(n[1]), f(n[2])});
      return true;
    case NodeProp::Euler:
      node_->setEuler({f(n[0]), f(n[1]), f(n[2])});
      return true;
    case NodeProp::LocalEuler:
      node_->setLocalEuler({f(n[0]), f(n[1]), f(n[2])});
      return true;
    case NodeProp::LocalScale:
      node_->setLocalScale({f(n[0]), f(n[1]), f(n[2])});
      return true;
    // write() has already refused this one with a reason; the case keeps the switch complete.
    case NodeProp::ActiveInTree:
      return false;
  }

  const FieldDesc& fd = *field_;
  // The same test as in readWhole(). Vec2, Key and NodeRef are stored straight into the field
  // without calling its setter; the other kinds go through `set`.
  void* at = fd.address && fd.kind != FieldKind::Property ? fd.address(*component_) : nullptr;
  if (at && fd.kind == FieldKind::Vec2) {
    *static_cast<Vec2*>(at) = {f(n[0]), f(n[1])};
    return true;
  }
  if (at && fd.kind == FieldKind::Key) {
    // Parsed into a local first, so an unknown name leaves the field as it was.
    Key k;
    if (!keyFromName(r.text, k)) {
      why = "unknown key \"" + r.text + "\"";
      return false;
    }
    *static_cast<Key*>(at) = k;
    return true;
  }
  if (at && fd.kind == FieldKind::NodeRef) {
    // Empty text clears the reference, while a path that finds nothing is an error and leaves the
    // old target in place.
    Node* target = r.text.empty() ? nullptr : node_->scene().find(r.text);
    if (!r.text.empty() && !target) {
      why = "no object at path \"" + r.text + "\"";
      return false;
    }
    *static_cast<Ref<Node>*>(at) = Ref<Node>(target);
    return true;
  }
  if (!fd.set) {
    why = fd.name + " cannot be set by a play script";
    return false;
  }
  // The current value is fetched only for its kind, which toValue() needs to choose between Color,
  // Quat and Vec3. Without a getter, numbers go in as a Vec3.
  Value like = fd.get ? fd.get(*component_) : Value{};
  if (!fd.set(*component_, toValue(r, like))) {
    why = fd.name + " does not take " + literal.describe();
    return false;
  }
  return true;
}
