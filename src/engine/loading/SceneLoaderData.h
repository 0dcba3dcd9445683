#pragma once
// What a scene or prefab file says, checked and typed, ready to be built any number of times.
// Private to the loader: gameplay sees a Template only as an opaque handle.
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/Color.h"
#include "core/Vec2.h"
#include "core/Vec3.h"
#include "engine/loading/LoadError.h"
#include "platform/registry.h"
#include "platform/render.h"
#include "platform/scene.h"

class AudioClip;
class Material;

using LoadMark = FileMark;

// One field value as written. Forms that name something in the tree wait for the second pass.
struct LoadDatum {
  enum class Form {
    Null,              // an empty reference
    Plain,             // bool, number, text, vector, colour, key, enum (see `plain`)
    Material,          // a shared material by name
    Clip,              // a sound clip
    Model,             // a model file, maybe a node in it
    Prefab,            // a template
    NodePath,          // a node, or the component of the field's type on it
    ComponentAt,       // {node: PATH, component: TYPE}
    RendererMaterial,  // {renderer: PATH}: that renderer's own material
    Call,              // {target, component, method, arg}
    List,
  };
  Form form = Form::Null;
  LoadMark mark;
  std::variant<std::monostate, bool, int, float, std::string, Vec2, Vec3, Color> plain;
  std::shared_ptr<Material> material;
  std::shared_ptr<AudioClip> clip;
  ModelRef model;
  Template prefab;
  std::string path;
  const TypeDesc* component = nullptr;  // ComponentAt, Call
  const MethodDesc* method = nullptr;   // Call
  MethodArg arg;                        // Call
  std::vector<LoadDatum> items;         // List

  // True when it can only be written once every node exists.
  bool deferred() const {
    switch (form) {
      case Form::NodePath:
      case Form::ComponentAt:
      case Form::RendererMaterial:
      case Form::Call:
        return true;
      case Form::List:
        for (auto& i : items)
          if (i.deferred()) return true;
        return false;
      default:
        return false;
    }
  }
};

struct LoadField {
  const FieldDesc* field = nullptr;
  const TypeDesc* owner = nullptr;  // names the component in messages
  LoadDatum value;
};

struct LoadComponent {
  LoadMark mark;                   // the `type:` key
  const TypeDesc* type = nullptr;  // null when the type is unknown (already reported)
  std::vector<LoadField> fields;
  std::optional<bool> enabled;
  // In a prefab: required references the file leaves out, for its instances to set.
  std::vector<const FieldDesc*> unset;
};

// A `set:` entry of a prefab instance: field values for the first component of a type on a node
// inside the instance.
struct LoadOverride {
  LoadMark mark;
  std::string path;  // as written
  std::vector<std::string> segments;
  const TypeDesc* type = nullptr;
  std::vector<LoadField> fields;
  std::optional<bool> enabled;
  std::vector<const FieldDesc*> named;  // every field it names, its value valid or not
};

struct LoadNode {
  LoadMark mark;
  LoadMark prefabMark;  // an instance's `prefab:` value
  std::optional<std::string> name, tag;
  std::optional<bool> active;
  std::optional<Vec3> position, euler, scale;
  std::vector<LoadComponent> components;
  std::vector<LoadNode> children;
  // A prefab instance: the rest comes from the template (null when it could not be read).
  bool isInstance = false;
  std::shared_ptr<const TemplateData> prefab;
  std::vector<LoadOverride> overrides;
};

// A required reference a prefab leaves unset: every instance sets it through `set:` (or, inside
// another prefab, passes it on as that prefab's own).
struct LoadNeed {
  std::vector<std::string> segments;  // the node, from the prefab root
  const TypeDesc* type = nullptr;     // the first component of this type on it
  const FieldDesc* field = nullptr;
  std::string path() const {
    std::string p;
    for (auto& s : segments) p += (p.empty() ? "" : "/") + s;
    return p.empty() ? "." : p;
  }
};

// A parsed file: a scene (any number of roots) or a prefab (exactly one root).
struct TemplateData {
  std::string path;  // as the file was asked for (prefabs: relative to the assets folder)
  std::string file;  // as messages name it
  std::vector<LoadNode> roots;
  std::vector<LoadNeed> needs;  // prefabs only
};

// The name a node gets when built: its own, or an instance's prefab root's; empty when unknown.
inline std::string builtNameOf(const LoadNode& n) {
  if (n.name) return *n.name;
  if (n.isInstance && n.prefab && !n.prefab->roots.empty())
    return builtNameOf(n.prefab->roots.front());
  return std::string();
}
