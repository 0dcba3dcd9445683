#pragma once
// Implemented in engine/scene/ (TypeRegistry.cpp).
// Field and method registry: each component type lists, in one static function in its .cpp, the
// fields scene files may set and the methods interface elements may call.
//
//   void CraneController::describe(TypeInfo<CraneController>& t) {
//     t.field("speedRotationCrane", &CraneController::speedRotationCrane).unit("deg/s");
//     t.field("pisA", &CraneController::pisA).optional();
//     t.method("kolukaldir", &CraneController::kolukaldir);
//   }
//   REGISTER_COMPONENT(CraneController)
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "core/Color.h"
#include "core/Quat.h"
#include "core/Vec2.h"
#include "core/Vec3.h"
#include "platform/input.h"
#include "platform/scene.h"

class AudioClip;
class Material;
struct ModelRef;

enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  Vec2,
  Vec3,
  Color,
  Key,
  Enum,
  NodeRef,
  ComponentRef,
  Template,
  Clip,
  Model,  // a ModelRef: a model file, maybe a node in it
  Material,
  Array,
  Call,      // a MethodCall: which method of which component an interface element calls
  Property,  // computed: read and written through get / set only
};

// A field's value as play scripts and tools see it.
using Value = std::variant<std::monostate, bool, double, std::string, Vec3, Color, Quat>;

struct FieldDesc {
  std::string name;
  FieldKind kind = FieldKind::Int;
  std::string unitText;
  bool isOptional = false;
  bool hasRange = false;
  float rangeMin = 0, rangeMax = 0;
  size_t minCount = 0;                 // Array: the fewest items a file may give
  std::vector<std::string> enumNames;  // Enum: names by value 0, 1, 2 ...
  // Float: a rule the value must keep beyond its range, and the words that say it when it fails.
  bool (*accepts)(float) = nullptr;
  std::string acceptsText;
  const std::type_info* refType = nullptr;   // ComponentRef: the referenced type
  std::function<void*(Component&)> address;  // storage, for every kind but Property
  // ComponentRef
  Component* (*castComponent)(Component*) = nullptr;  // null when the component is not the type
  void (*assignComponent)(void* field, Component*) = nullptr;
  Component* (*readComponent)(void* field) = nullptr;
  // Array
  std::shared_ptr<FieldDesc> element;
  size_t (*arraySize)(void*) = nullptr;
  void (*arrayResize)(void*, size_t) = nullptr;
  void* (*arrayAt)(void*, size_t) = nullptr;
  // Read / write as a Value (plain kinds and properties); empty when not readable that way.
  std::function<Value(Component&)> get;
  std::function<bool(Component&, const Value&)> set;
};

using MethodArg = std::variant<std::monostate, bool, int, float, std::string>;
enum class ArgKind { None, Bool, Int, Float, String };

struct MethodDesc {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const MethodArg&)> invoke;
};

// A registered method of a component, with its argument, as interface elements are wired in scene
// data: {target: CraneTruck, component: CraneController, method: kolukaldir, arg: ...}.
struct MethodCall {
  Ref<Component> target;
  const MethodDesc* method = nullptr;
  MethodArg arg;
  // Calls it; an argument passed here replaces the stored one (a toggle passes its value).
  void invoke() const {
    if (Component* c = target.get(); c && method) method->invoke(*c, arg);
  }
  void invoke(const MethodArg& a) const {
    if (Component* c = target.get(); c && method) method->invoke(*c, a);
  }
};

struct TypeDesc {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldDesc> fields;
  std::vector<MethodDesc> methods;
  const FieldDesc* findField(std::string_view n) const {
    for (auto& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
  const MethodDesc* findMethod(std::string_view n) const {
    for (auto& m : methods)
      if (m.name == n) return &m;
    return nullptr;
  }
};

class TypeRegistry {
 public:
  static TypeRegistry& get();
  // The registered name of a C++ type, or its mangled name when it is not registered.
  std::string nameOf(const std::type_info& t) const;
  void add(std::type_index id, std::unique_ptr<TypeDesc> t);
  const TypeDesc* find(std::string_view name) const;
  const TypeDesc* find(std::type_index id) const;
  template <class T>
  const TypeDesc* of() const {
    return find(std::type_index(typeid(T)));
  }
  std::vector<std::string> names() const;

 private:
  std::map<std::string, std::unique_ptr<TypeDesc>, std::less<>> byName_;
  std::map<std::type_index, const TypeDesc*> byType_;
};

namespace registry_detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Elem = T;
};

template <class M>
void describeStorage(FieldDesc& f) {
  if constexpr (std::is_same_v<M, bool>) {
    f.kind = FieldKind::Bool;
  } else if constexpr (std::is_same_v<M, int>) {
    f.kind = FieldKind::Int;
  } else if constexpr (std::is_same_v<M, float>) {
    f.kind = FieldKind::Float;
  } else if constexpr (std::is_same_v<M, std::string>) {
    f.kind = FieldKind::String;
  } else if constexpr (std::is_same_v<M, Vec2>) {
    f.kind = FieldKind::Vec2;
  } else if constexpr (std::is_same_v<M, Vec3>) {
    f.kind = FieldKind::Vec3;
  } else if constexpr (std::is_same_v<M, Color>) {
    f.kind = FieldKind::Color;
  } else if constexpr (std::is_same_v<M, Key>) {
    f.kind = FieldKind::Key;
  } else if constexpr (std::is_enum_v<M>) {
    static_assert(sizeof(M) == sizeof(int), "registered enums are int-sized");
    f.kind = FieldKind::Enum;
  } else if constexpr (std::is_same_v<M, Ref<Node>>) {
    f.kind = FieldKind::NodeRef;
  } else if constexpr (IsRef<M>::value) {
    using U = typename IsRef<M>::Target;
    static_assert(std::is_base_of_v<Component, U>, "Ref fields name a node or a component type");
    f.kind = FieldKind::ComponentRef;
    f.refType = &typeid(U);
    f.castComponent = [](Component* c) -> Component* { return dynamic_cast<U*>(c) ? c : nullptr; };
    f.assignComponent = [](void* field, Component* c) {
      *static_cast<Ref<U>*>(field) = Ref<U>(c ? dynamic_cast<U*>(c) : nullptr);
    };
    f.readComponent = [](void* field) -> Component* { return static_cast<Ref<U>*>(field)->get(); };
  } else if constexpr (std::is_same_v<M, MethodCall>) {
    f.kind = FieldKind::Call;
  } else if constexpr (std::is_same_v<M, Template>) {
    f.kind = FieldKind::Template;
  } else if constexpr (std::is_same_v<M, std::shared_ptr<AudioClip>>) {
    f.kind = FieldKind::Clip;
  } else if constexpr (std::is_same_v<M, ModelRef>) {
    f.kind = FieldKind::Model;
  } else if constexpr (std::is_same_v<M, std::shared_ptr<Material>>) {
    f.kind = FieldKind::Material;
  } else if constexpr (IsVector<M>::value) {
    using E = typename IsVector<M>::Elem;
    f.kind = FieldKind::Array;
    f.element = std::make_shared<FieldDesc>();
    f.element->name = f.name;
    describeStorage<E>(*f.element);
    f.arraySize = [](void* v) { return static_cast<M*>(v)->size(); };
    f.arrayResize = [](void* v, size_t n) { static_cast<M*>(v)->resize(n); };
    f.arrayAt = [](void* v, size_t i) -> void* { return &(*static_cast<M*>(v))[i]; };
  } else {
    static_assert(sizeof(M) == 0, "unsupported field type");
  }
}

template <class M>
void describeValueAccess(FieldDesc& f) {
  auto addr = f.address;
  if constexpr (std::is_same_v<M, bool>) {
    f.get = [addr](Component& c) { return Value{*static_cast<bool*>(addr(c))}; };
    f.set = [addr](Component& c, const Value& v) {
      if (auto* b = std::get_if<bool>(&v)) return *static_cast<bool*>(addr(c)) = *b, true;
      return false;
    };
  } else if constexpr (std::is_same_v<M, int> || std::is_same_v<M, float> || std::is_enum_v<M>) {
    f.get = [addr](Component& c) { return Value{static_cast<double>(*static_cast<M*>(addr(c)))}; };
    f.set = [addr](Component& c, const Value& v) {
      if (auto* d = std::get_if<double>(&v))
        return *static_cast<M*>(addr(c)) = static_cast<M>(*d), true;
      return false;
    };
  } else if constexpr (std::is_same_v<M, std::string> || std::is_same_v<M, Vec3> ||
                       std::is_same_v<M, Color>) {
    f.get = [addr](Component& c) { return Value{*static_cast<M*>(addr(c))}; };
    f.set = [addr](Component& c, const Value& v) {
      if (auto* x = std::get_if<M>(&v)) return *static_cast<M*>(addr(c)) = *x, true;
      return false;
    };
  }
}
}  // namespace registry_detail

template <class T>
class TypeInfo {
 public:
  class FieldBuilder {
   public:
    explicit FieldBuilder(FieldDesc& f) : f_(f) {}
    FieldBuilder& unit(std::string u) {
      f_.unitText = std::move(u);
      return *this;
    }
    FieldBuilder& range(float lo, float hi) {
      f_.hasRange = true;
      f_.rangeMin = lo;
      f_.rangeMax = hi;
      return *this;
    }
    // A list that code indexes up to n - 1: a file giving fewer items is refused at load.
    FieldBuilder& minCount(size_t n) {
      f_.minCount = n;
      return *this;
    }
    // A reference the scene may leave empty.
    FieldBuilder& optional() {
      f_.isOptional = true;
      if (f_.element) f_.element->isOptional = true;
      return *this;
    }
    // A float the loader refuses unless `rule` holds: "must divide 90" is said as the reason.
    FieldBuilder& accepts(bool (*rule)(float), std::string reason) {
      f_.accepts = rule;
      f_.acceptsText = std::move(reason);
      return *this;
    }
    // Names by value 0, 1, 2 ...; a scene may also give the number itself.
    FieldBuilder& enumNames(std::vector<std::string> names) {
      f_.enumNames = names;
      if (f_.element) f_.element->enumNames = std::move(names);
      return *this;
    }
    // How play scripts and tools read a field whose storage is no plain value (a clip by name).
    FieldBuilder& readAs(std::function<Value(T&)> get) {
      f_.get = [get](Component& c) { return get(static_cast<T&>(c)); };
      return *this;
    }

   private:
    FieldDesc& f_;
  };

  explicit TypeInfo(TypeDesc& d) : d_(d) {}

  template <class U, class M>
  FieldBuilder field(std::string name, M U::*member) {
    static_assert(std::is_base_of_v<U, T>);
    FieldDesc& f = d_.fields.emplace_back();
    f.name = std::move(name);
    f.address = [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); };
    registry_detail::describeStorage<M>(f);
    registry_detail::describeValueAccess<M>(f);
    if constexpr (registry_detail::IsRef<M>::value && !std::is_same_v<M, Ref<Node>>) {
      f.refType = &typeid(typename registry_detail::IsRef<M>::Target);
    }
    return FieldBuilder(f);
  }

  // A computed value, read (and optionally written) by play scripts and tools, not by scene files.
  FieldBuilder property(std::string name, std::function<Value(T&)> get,
                        std::function<bool(T&, const Value&)> set = {}) {
    FieldDesc& f = d_.fields.emplace_back();
    f.name = std::move(name);
    f.kind = FieldKind::Property;
    f.get = [get](Component& c) { return get(static_cast<T&>(c)); };
    if (set) f.set = [set](Component& c, const Value& v) { return set(static_cast<T&>(c), v); };
    return FieldBuilder(f);
  }

  template <class U>
  void method(std::string name, void (U::*fn)()) {
    d_.methods.push_back({std::move(name), ArgKind::None,
                          [fn](Component& c, const MethodArg&) { (static_cast<T&>(c).*fn)(); }});
  }
  template <class U, class A>
  void method(std::string name, void (U::*fn)(A)) {
    using B = std::remove_cvref_t<A>;
    ArgKind k = std::is_same_v<B, bool>    ? ArgKind::Bool
                : std::is_same_v<B, int>   ? ArgKind::Int
                : std::is_same_v<B, float> ? ArgKind::Float
                                           : ArgKind::String;
    static_assert(std::is_same_v<B, bool> || std::is_same_v<B, int> || std::is_same_v<B, float> ||
                  std::is_same_v<B, std::string>);
    d_.methods.push_back({std::move(name), k, [fn](Component& c, const MethodArg& a) {
                            if (auto* v = std::get_if<B>(&a)) (static_cast<T&>(c).*fn)(*v);
                          }});
  }

 private:
  TypeDesc& d_;
};

template <class T>
bool registerComponent(const char* name) {
  auto d = std::make_unique<TypeDesc>();
  d->name = name;
  d->create = [] { return std::unique_ptr<Component>(new T()); };
  TypeInfo<T> info(*d);
  T::describe(info);
  TypeRegistry::get().add(std::type_index(typeid(T)), std::move(d));
  return true;
}

#define REGISTER_COMPONENT(T) \
  [[maybe_unused]] static const bool kRegistered_##T = registerComponent<T>(#T);

// The component's enabled flag as a play-script property (lights, cameras and drive models switch
// on and off through it).
template <class T>
void describeEnabledProperty(TypeInfo<T>& t) {
  t.property(
      "enabled", [](T& c) { return Value{c.enabled()}; },
      [](T& c, const Value& v) {
        const bool* on = std::get_if<bool>(&v);
        if (on) c.setEnabled(*on);
        return on != nullptr;
      });
}
