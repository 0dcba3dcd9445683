/*
 * Turns parsed file data into live nodes and components in two passes. build walks a node tree
 * from the top, creating each node and handing `set:` entries down towards the node they name,
 * while attachComponents writes plain fields and queues those that refer to other nodes. resolve
 * then writes the queue, so it must run after the build calls and while the parsed data is still
 * alive, because the queue and the scopes point into it. The "/X" path check reuses apply with a
 * null address, so it shares its lookup and messages with a real build.
 */
#include "engine/loading/SceneLoaderBuilder.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/audio.h"
#include "platform/render.h"

namespace {

// Absent settings are left alone, so calling this once per layer lets a later layer win field by
// field. If a prefab gives position and scale and its instance gives position, the scale stays the
// prefab's.
void applyProps(Node* n, const LoadNode& l) {
  if (l.tag) n->setTag(*l.tag);
  if (l.active) n->setActive(*l.active);
  if (l.position) n->setLocalPosition(*l.position);
  if (l.euler) n->setLocalEuler(*l.euler);
  if (l.scale) n->setLocalScale(*l.scale);
}

// The variant must already hold the type that the field's kind calls for: std::get throws on a
// mismatch. A Key travels as an int, and kinds without a plain form are left untouched.
void writePlain(const FieldDesc& f, void* at, const LoadDatum& d) {
  const auto& v = d.plain;
  switch (f.kind) {
    case FieldKind::Bool:
      *static_cast<bool*>(at) = std::get<bool>(v);
      break;
    case FieldKind::Int:
      *static_cast<int*>(at) = std::get<int>(v);
      break;
    case FieldKind::Float:
      *static_cast<float*>(at) = std::get<float>(v);
      break;
    case FieldKind::String:
      *static_cast<std::string*>(at) = std::get<std::string>(v);
      break;
    case FieldKind::Vec2:
      *static_cast<Vec2*>(at) = std::get<Vec2>(v);
      break;
    case FieldKind::Vec3:
      *static_cast<Vec3*>(at) = std::get<Vec3>(v);
      break;
    case FieldKind::Color:
      *static_cast<Color*>(at) = std::get<Color>(v);
      break;
    case FieldKind::Key:
      *static_cast<Key*>(at) = static_cast<Key>(std::get<int>(v));
      break;
    case FieldKind::Enum: {
      // Registered enums are int-sized; the storage's own type is unknown here.
      int i = std::get<int>(v);
      std::memcpy(at, &i, sizeof i);
      break;
    }
    default:
      break;
  }
}

// Matches the exact type descriptor, in component order, so a component of a derived type does not
// count here.
Component* firstOfType(Node* n, const TypeDesc* type) {
  for (auto& c : n->components())
    if (!c->destroyed() && c->type() == type) return c.get();
  return nullptr;
}

// "/X" names a node from the root of the scene the file ends up in, whichever file holds it.
bool fromSceneRoot(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string refTypeName(const FieldDesc& f) {
  return f.refType ? TypeRegistry::get().nameOf(*f.refType) : "component of the field's type";
}

}  // namespace

void SceneLoaderBuilder::error(const Scope& s, LoadMark m, std::string message) {
  errors_.push_back({s.file ? *s.file : std::string(), m.line, m.column, std::move(message)});
}

void SceneLoaderBuilder::buildScene(const TemplateData& doc) {
  Scope& s = scopes_.emplace_back();
  s.isScene = true;
  s.file = &doc.file;
  for (const LoadNode& r : doc.roots) build(r, nullptr, &s, {}, {}, {}, nullptr);
}

// Uses the first root alone. Passing the scope in rootOf lets build fill in its root once the node
// exists, which paths in this file need at resolve time.
Node* SceneLoaderBuilder::buildPrefab(const TemplateData& t, Node* parent, const Pose* pose) {
  if (t.roots.empty()) return nullptr;
  Scope& s = scopes_.emplace_back();
  s.file = &t.file;
  return build(t.roots.front(), parent, &s, {}, {}, {&s}, pose);
}

// A chain of instances ends in a single node. If a scene holds an instance of A, and A's root is
// an instance of B, the calls recurse down to B's root, with `outer` holding the scene's instance
// then A's root, and `rootOf` holding the scopes of A and B.
Node* SceneLoaderBuilder::build(const LoadNode& spec, Node* parent, const Scope* scope,
                                std::vector<Carried> carried, std::vector<const LoadNode*> outer,
                                std::vector<Scope*> rootOf, const Pose* pose) {
  if (spec.isInstance) {
    // Entries written on this instance first, so entries from further out win.
    std::vector<Carried> all;
    // An entry keeps the scope of the file that wrote it, so paths in its values start from that
    // file's root and not from inside the prefab.
    for (const LoadOverride& o : spec.overrides) all.push_back({&o, 0, scope});
    all.insert(all.end(), carried.begin(), carried.end());
    outer.push_back(&spec);
    if (spec.prefab && !spec.prefab->roots.empty()) {
      // Paths inside the prefab start at its own root, hence a new scope. Adding to the deque
      // leaves pointers to earlier scopes valid, which `scope`, `rootOf` and the queue depend on.
      Scope& inner = scopes_.emplace_back();
      inner.file = &spec.prefab->file;
      // The nearest instance comes first, for example "a.yaml:4:9, scene.yaml:12:5" for an
      // instance in a.yaml that scene.yaml brought in.
      inner.via = (scope->file ? *scope->file : std::string()) + ":" +
                  std::to_string(spec.prefabMark.line) + ":" +
                  std::to_string(spec.prefabMark.column) +
                  (scope->via.empty() ? "" : ", " + scope->via);
      rootOf.push_back(&inner);
      return build(spec.prefab->roots.front(), parent, &inner, std::move(all), std::move(outer),
                   std::move(rootOf), pose);
    }
  }
  // The node's own settings, then each enclosing instance's, the outermost last.
  std::vector<const LoadNode*> layers;
  // An instance gets this far when its prefab is missing or has no roots, and it is already in
  // `outer`, so adding it here would apply it twice.
  if (!spec.isInstance) layers.push_back(&spec);
  layers.insert(layers.end(), outer.rbegin(), outer.rend());
  std::string name;
  for (const LoadNode* l : layers)
    if (l->name) name = *l->name;
  Node* n = scene_.createNode(spec.isInstance && name.empty() ? "Prefab" : name, parent);
  // One node can be the root of several nested prefabs, so each of their scopes is pointed at it.
  for (Scope* s : rootOf) s->root = n;
  for (const LoadNode* l : layers) applyProps(n, *l);
  // Comes after the layers so that the requested pose replaces the position and rotation from the
  // files, while their scale remains.
  if (pose) {
    n->setPosition(pose->position);
    n->setRotation(pose->rotation);
  }
  if (spec.isInstance) {
    // Its prefab could not be read (already reported): paths into it, or to a root name it may
    // have had, are not reported again.
    opaque_.insert(n);
    if (name.empty()) unnamed_.insert(n);
    return n;
  }

  attachComponents(n, spec, scope, carried);

  // Each `set:` entry goes down to the first child of the next name, as a path lookup would.
  std::vector<std::vector<Carried>> toChild(spec.children.size());
  // For the path "Arm/Hand", the root passes the entry to Arm with next = 1, and Arm passes it to
  // Hand with next = 2. That equals the segment count, so attachComponents applies it on Hand.
  for (const Carried& k : carried) {
    const auto& segs = k.override->segments;
    if (k.next == segs.size()) continue;
    // The children do not exist yet, so their names are predicted with builtNameOf, which must
    // agree with the name build picks. Among equal names the first child takes the entry.
    size_t i = 0;
    while (i < spec.children.size() && builtNameOf(spec.children[i]) != segs[k.next]) ++i;
    if (i == spec.children.size()) {
      error(*k.scope, k.override->mark,
            "set: no node '" + k.override->path + "' in the prefab instance");
      continue;
    }
    toChild[i].push_back({k.override, k.next + 1, k.scope});
  }
  // Children belong to the same file and keep its scope, but the enclosing instances' settings and
  // the pose concern the root alone, so those are passed empty.
  for (size_t i = 0; i < spec.children.size(); ++i)
    build(spec.children[i], n, scope, std::move(toChild[i]), {}, {}, nullptr);
  return n;
}

// Merges the component's own fields with the `set:` entries that end at this node, then creates,
// fills and attaches it. Each field is paired with the scope of the file that wrote its value.
void SceneLoaderBuilder::attachComponents(Node* node, const LoadNode& spec, const Scope* scope,
                                          const std::vector<Carried>& carried) {
  for (size_t i = 0; i < spec.components.size(); ++i) {
    const LoadComponent& lc = spec.components[i];
    if (!lc.type) continue;
    std::vector<std::pair<const LoadField*, const Scope*>> fields;
    for (const LoadField& f : lc.fields) fields.push_back({&f, scope});
    std::optional<bool> enabled = lc.enabled;
    bool firstOfItsType = true;
    // A `set:` entry addresses the first component of its type, so a second one of the same type
    // keeps the values from its own file.
    for (size_t j = 0; j < i; ++j) firstOfItsType &= spec.components[j].type != lc.type;
    if (firstOfItsType)
      for (const Carried& k : carried) {
        if (k.next != k.override->segments.size() || k.override->type != lc.type) continue;
        if (k.override->enabled) enabled = k.override->enabled;
        for (const LoadField& f : k.override->fields) {
          // An overriding value replaces the whole earlier one, lists included. With 3 in the
          // prefab, 5 from a middle instance and 8 from the scene, only the 8 gets written.
          auto same = [&](auto& e) { return e.first->field == f.field; };
          auto it = std::find_if(fields.begin(), fields.end(), same);
          if (it != fields.end())
            *it = {&f, k.scope};
          else
            fields.push_back({&f, k.scope});
        }
      }

    std::unique_ptr<Component> owned = lc.type->create();
    Component* c = owned.get();
    // Plain values go in before the component attaches, so its own setup sees them.
    for (auto& [f, s] : fields) {
      // A list with even one deferred item is queued whole, so the component attaches before any
      // of that list is written.
      if (f->value.deferred())
        pending_.push_back({c, f, s});
      else
        apply(*f->field, f->field->address(*c), f->value, *s,
              "field '" + f->field->name + "' of " + f->owner->name);
    }
    node->attach(std::move(owned));
    // Through the runtime's own switch, so every system hears it; behaviours still get onCreate.
    if (enabled) c->setEnabled(*enabled);
  }
  // Entries whose type matches no component here were skipped silently above, so they are reported
  // in this separate pass.
  for (const Carried& k : carried) {
    if (k.next != k.override->segments.size()) continue;
    bool found = false;
    for (const LoadComponent& lc : spec.components) found |= lc.type == k.override->type;
    if (!found)
      error(*k.scope, k.override->mark,
            "set: no " + k.override->type->name + " on '" +
                (k.override->path.empty() ? std::string(".") : k.override->path) +
                "' of the prefab instance");
  }
}

// Failures go to `errors` and do not stop the remaining fields. Clearing the queue lets a later
// build on the same builder start with an empty one.
void SceneLoaderBuilder::resolve() {
  for (const Pending& p : pending_) {
    const LoadField& f = *p.field;
    apply(*f.field, f.field->address(*p.component), f.value, *p.scope,
          "field '" + f.field->name + "' of " + f.owner->name);
  }
  pending_.clear();
}

// Compares error counts, so problems recorded before the call do not affect the answer. The scope
// needs no root, since "/X" lookups start from the scene's roots.
bool SceneLoaderBuilder::sceneRootPathsResolve(const TemplateData& t) {
  size_t before = errors_.size();
  if (!t.roots.empty()) {
    Scope& s = scopes_.emplace_back();
    s.file = &t.file;
    checkSceneRootPaths(t.roots.front(), s);
  }
  return errors_.size() == before;
}

void SceneLoaderBuilder::checkSceneRootPaths(const LoadNode& n, const Scope& s) {
  // Every value is looked at, even one an outer `set:` replaces: cheap, and never too lenient.
  auto check = [&](const LoadField& f, const Scope& in) {
    apply(*f.field, nullptr, f.value, in, "field '" + f.field->name + "' of " + f.owner->name);
  };
  // An instance has two sources of values: its own `set:` entries, written in this file, and the
  // prefab's tree, which is checked under the prefab's scope.
  if (n.isInstance) {
    for (const LoadOverride& o : n.overrides)
      for (const LoadField& f : o.fields) check(f, s);
    if (n.prefab && !n.prefab->roots.empty()) {
      Scope& inner = scopes_.emplace_back();
      inner.file = &n.prefab->file;
      checkSceneRootPaths(n.prefab->roots.front(), inner);
    }
    return;
  }
  for (const LoadComponent& c : n.components)
    for (const LoadField& f : c.fields) check(f, s);
  for (const LoadNode& c : n.children) checkSceneRootPaths(c, s);
}

// An empty path gives the scope's root, which is null for a scene. For other relative paths in a
// prefab, the scope's root must already be set. `hidden` tells a plain miss from one explained by
// an unreadable prefab.
Node* SceneLoaderBuilder::find(const Scope& s, const std::string& path, bool& hidden) const {
  hidden = false;
  bool sceneRoot = s.isScene || fromSceneRoot(path);
  Node* cur = sceneRoot ? nullptr : s.root;
  if (path.empty()) return cur;
  const std::vector<Node*>* level = sceneRoot ? &scene_.roots() : &cur->children();
  std::string_view rest = path;
  if (fromSceneRoot(path)) rest.remove_prefix(1);
  for (;;) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    Node* next = nullptr;
    // The first live match is final, with no backtracking: if two siblings are named A and only
    // the second has a child B, "A/B" is not found.
    for (Node* c : *level)
      if (!c->destroyed() && c->name() == part) {
        next = c;
        break;
      }
    if (!next) {
      // The missing name may lie inside an unreadable prefab, or be the unknown root name of one
      // on this level. Either way that prefab was already reported.
      hidden = cur && opaque_.count(cur);
      for (Node* c : *level) hidden |= unnamed_.count(c) > 0;
      return nullptr;
    }
    if (slash == std::string_view::npos) return next;
    cur = next;
    level = &cur->children();
    rest = rest.substr(slash + 1);
  }
}

// `at` null: only check what "/X" paths name, writing nothing.
bool SceneLoaderBuilder::apply(const FieldDesc& f, void* at, const LoadDatum& d, const Scope& s,
                               const std::string& ctx) {
  using Form = LoadDatum::Form;
  // Must come before the null-address test below, which would otherwise skip the list and the "/X"
  // paths within it.
  if (d.form == Form::List && !at) {
    bool ok = true;
    for (const LoadDatum& i : d.items) ok &= apply(*f.element, nullptr, i, s, ctx);
    return ok;
  }
  // Forms that name a node find it first.
  Node* node = nullptr;
  bool named = d.form == Form::NodePath || d.form == Form::ComponentAt ||
               d.form == Form::RendererMaterial || d.form == Form::Call;
  bool sceneRoot = named && fromSceneRoot(d.path);
  // The prefab check leaves "/X" to each scene; a dry check (at null) looks at nothing else.
  if (sceneRoot ? skipSceneRoot_ : !at) return true;
  // A prefab's reach into its scene fails per scene: say which instance brought it there.
  std::string through =
      sceneRoot && !s.via.empty() ? " (through the instance at " + s.via + ")" : "";
  auto fail = [&](const std::string& message) {
    error(s, d.mark, ctx + ": " + message + through);
    return false;
  };
  if (named) {
    bool hidden = false;
    node = find(s, d.path, hidden);
    if (!node) {
      // A hidden miss still returns false and leaves the field unwritten, but adds no second
      // message.
      if (!hidden) fail("no node '" + d.path + "'");
      return false;
    }
  }
  switch (d.form) {
    // Kinds with no empty value fall to the default and keep what they have.
    case Form::Null:
      switch (f.kind) {
        case FieldKind::NodeRef:
          *static_cast<Ref<Node>*>(at) = nullptr;
          break;
        case FieldKind::ComponentRef:
          f.assignComponent(at, nullptr);
          break;
        case FieldKind::Template:
          *static_cast<Template*>(at) = Template{};
          break;
        case FieldKind::Clip:
          static_cast<std::shared_ptr<AudioClip>*>(at)->reset();
          break;
        case FieldKind::Model:
          *static_cast<ModelRef*>(at) = ModelRef{};
          break;
        case FieldKind::Material:
          static_cast<std::shared_ptr<Material>*>(at)->reset();
          break;
        case FieldKind::Call:
          *static_cast<MethodCall*>(at) = MethodCall{};
          break;
        case FieldKind::Array:
          f.arrayResize(at, 0);
          break;
        default:
          break;
      }
      return true;
    case Form::Plain:
      writePlain(f, at, d);
      return true;
    case Form::Material:
      *static_cast<std::shared_ptr<Material>*>(at) = d.material;
      return true;
    case Form::Clip:
      *static_cast<std::shared_ptr<AudioClip>*>(at) = d.clip;
      return true;
    case Form::Model:
      *static_cast<ModelRef*>(at) = d.model;
      return true;
    case Form::Prefab:
      *static_cast<Template*>(at) = d.prefab;
      return true;
    case Form::NodePath: {
      if (f.kind == FieldKind::NodeRef) {
        if (at) *static_cast<Ref<Node>*>(at) = Ref<Node>(node);
        return true;
      }
      // Takes the first live component that the field's type accepts, whereas ComponentAt picks by
      // exact type first and then tests whether the field accepts it.
      for (auto& comp : node->components())
        if (!comp->destroyed() && f.castComponent(comp.get())) {
          if (at) f.assignComponent(at, comp.get());
          return true;
        }
      return fail("no " + refTypeName(f) + " on '" + d.path + "'");
    }
    case Form::ComponentAt: {
      Component* found = firstOfType(node, d.component);
      if (!found) return fail("no " + d.component->name + " on '" + d.path + "'");
      if (!f.castComponent(found))
        return fail("the " + d.component->name + " on '" + d.path + "' is no " + refTypeName(f));
      if (at) f.assignComponent(at, found);
      return true;
    }
    case Form::RendererMaterial: {
      auto* r = node->getComponent<MeshRenderer>();
      if (!r) return fail("no MeshRenderer on '" + d.path + "'");
      // Asks the renderer at this moment, so if its own material is also a queued field, the order
      // of the queue decides what is read.
      if (at) *static_cast<std::shared_ptr<Material>*>(at) = r->materialHandle();
      return true;
    }
    case Form::Call: {
      Component* target = firstOfType(node, d.component);
      if (!target) return fail("no " + d.component->name + " on '" + d.path + "'");
      if (!at) return true;
      auto* call = static_cast<MethodCall*>(at);
      call->target = Ref<Component>(target);
      call->method = d.method;
      call->arg = d.arg;
      return true;
    }
    case Form::List: {
      // Resizing comes first so that arrayAt has an element to address for each index. A failed
      // item does not stop the later ones, so each bad item gets its own message.
      f.arrayResize(at, d.items.size());
      bool ok = true;
      for (size_t i = 0; i < d.items.size(); ++i)
        ok &= apply(*f.element, f.arrayAt(at, i), d.items[i], s, ctx);
      return ok;
    }
  }
  return false;
}
