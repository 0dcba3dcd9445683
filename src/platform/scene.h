#pragma once
// Implemented in engine/scene/ (Node.cpp, Scene.cpp).
// Scene tree, components and behaviours as gameplay code sees them.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/Quat.h"
#include "core/Vec2.h"
#include "core/Vec3.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class Node;
class Scene;
class Collider;
struct TypeDesc;
struct TemplateData;

enum class Space { Self, World };

// Pointer event handed to behaviours on interface elements. Positions are screen pixels.
struct PointerEvent {
  int pointerId = 0;
  Vec2 position;
  Vec2 delta;  // movement since the last event of this pointer
};

// Base of everything attached to a node. Built-in components (bodies, colliders, lights, interface
// elements, audio sources) and gameplay behaviours alike.
class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Node& node() const { return *node_; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  // Enabled, not destroyed, and its node active in the tree.
  bool isActiveAndEnabled() const;
  bool destroyed() const { return !life_; }
  const LifeToken& lifeToken() const { return life_; }
  const TypeDesc* type() const { return type_; }
  Scene& scene() const;
  template <class T>
  T* getComponent() const;

 protected:
  // Built-in components hook into their runtime system here; gameplay uses Behaviour's hooks.
  virtual void onAttached() {}
  virtual void onDetached() {}
  // The component's effective state (enabled and active in tree) may have changed.
  virtual void onStateChanged() {}

 private:
  friend class Node;
  friend class Scene;
  Node* node_ = nullptr;
  bool enabled_ = true;
  LifeToken life_;
  const TypeDesc* type_ = nullptr;
};

// Gameplay component. Every hook does nothing unless overridden; hooks run in creation order.
class Behaviour : public Component {
 public:
  // Once, when its node is first active in the tree (also for a disabled behaviour).
  virtual void onCreate() {}
  // Once, before the first onFrame, if enabled.
  virtual void onStart() {}
  // Every frame, after the physics steps of the frame.
  virtual void onFrame() {}
  // Every physics step (0.02 s), before the world steps.
  virtual void onPhysicsStep() {}
  // Every frame, after every onFrame and the routines due this frame.
  virtual void onAfterFrame() {}
  // After a physics step, for trigger pairs this node's colliders take part in.
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  // Pointer hooks for behaviours on interface elements.
  virtual void onPointerDown(const PointerEvent&) {}
  virtual void onPointerUp(const PointerEvent&) {}
  virtual void onBeginDrag(const PointerEvent&) {}
  virtual void onDrag(const PointerEvent&) {}
  // When the behaviour or its node is destroyed (also at scene unload).
  virtual void onDestroy() {}

  // Starts a routine under a name; it runs at once up to its first wait. A routine already
  // running under the same name keeps running (stop it first to restart).
  void startRoutine(std::string_view name, Routine routine);
  // Starts one more routine under the name, beside any already running under it (stopRoutine
  // stops them all).
  void startAnotherRoutine(std::string_view name, Routine routine);
  void stopRoutine(std::string_view name);
  void stopAllRoutines();
  bool isRoutineRunning(std::string_view name) const;
  int runningRoutines(std::string_view name) const;

 private:
  friend class Scene;
  bool created_ = false;
  bool started_ = false;
};

// A prefab file, instantiated through Scene::instantiate.
struct Template {
  std::shared_ptr<const TemplateData> data;
  std::string path;
  explicit operator bool() const { return data != nullptr; }
};

class Node {
 public:
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInTree_; }
  void setActive(bool active);
  bool destroyed() const { return !life_; }
  const LifeToken& lifeToken() const { return life_; }
  Scene& scene() const { return *scene_; }

  Node* parent() const { return parent_; }
  const std::vector<Node*>& children() const { return children_; }
  // Re-parents; keeps the world pose unless told otherwise. nullptr = scene root.
  void setParent(Node* parent, bool keepWorldPose = true);
  // A descendant by relative path ("Boom/Tip"), or nullptr.
  Node* find(std::string_view path) const;
  // Path from the scene root ("CraneTruck/Turntable/Boom").
  std::string path() const;

  // Local transform, relative to the parent.
  Vec3 localPosition() const { return localPos_; }
  void setLocalPosition(Vec3 p);
  Quat localRotation() const { return localRot_; }
  void setLocalRotation(Quat q);
  Vec3 localEuler() const { return localRot_.toEuler(); }
  void setLocalEuler(Vec3 e) { setLocalRotation(Quat::euler(e)); }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s);

  // World transform.
  Vec3 position() const;
  void setPosition(Vec3 p);
  Quat rotation() const;
  void setRotation(Quat q);
  Vec3 euler() const { return rotation().toEuler(); }
  void setEuler(Vec3 e) { setRotation(Quat::euler(e)); }
  Vec3 lossyScale() const;
  void setPositionAndRotation(Vec3 p, Quat q);

  // Turns by Euler angles (degrees), about the node's own axes or the world's.
  void rotate(Vec3 eulerDegrees, Space space = Space::Self);
  void rotate(Vec3 axis, float degrees, Space space = Space::Self);
  // Turns about a world point and world axis (position and rotation change).
  void rotateAround(Vec3 point, Vec3 axis, float degrees);
  // Aims +z at a world point, with +y toward the up hint.
  void lookAt(Vec3 target, Vec3 up = Vec3::up());
  void translate(Vec3 delta, Space space = Space::Self);

  Vec3 transformPoint(Vec3 p) const;
  Vec3 inverseTransformPoint(Vec3 p) const;
  Vec3 transformDirection(Vec3 d) const;  // rotation only
  Vec3 inverseTransformDirection(Vec3 d) const;
  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 up() const { return rotation() * Vec3::up(); }
  Vec3 right() const { return rotation() * Vec3::right(); }

  // Bumped on every transform write to this node (not its parents): physics uses it to tell a
  // scripted move from its own.
  uint32_t transformVersion() const { return transformVersion_; }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (!c->destroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* getComponentInChildren() const {
    if (auto* t = getComponent<T>()) return t;
    for (Node* c : children_)
      if (auto* t = c->getComponentInChildren<T>()) return t;
    return nullptr;
  }
  // Adds a registered or plain component while running; it comes after all existing ones.
  template <class T>
  T* addComponent() {
    auto owned = std::make_unique<T>();
    T* raw = owned.get();
    attach(std::move(owned));
    return raw;
  }
  Component* attach(std::unique_ptr<Component> c);

 private:
  friend class Scene;
  Node(Scene& scene, std::string name);
  void refreshActive(bool parentActive);
  void touched() { ++transformVersion_; }

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInTree_ = false;
  LifeToken life_;
  Node* parent_ = nullptr;
  std::vector<Node*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPos_;
  Quat localRot_;
  Vec3 localScale_{1, 1, 1};
  uint32_t transformVersion_ = 0;
};

template <class T>
T* Component::getComponent() const {
  return node_->getComponent<T>();
}

// Scene-wide services for gameplay code.
class Scene {
 public:
  // The scene that is running now (the one being loaded, during a load).
  static Scene* current();

  const std::string& name() const { return name_; }
  const std::vector<Node*>& roots() const { return roots_; }
  // A node by path from the root ("CraneTruck/Turntable"), or nullptr.
  Node* find(std::string_view path) const;
  Node* findWithTag(std::string_view tag) const;  // first active node with the tag
  Node* createNode(std::string name, Node* parent = nullptr);
  // A copy of a prefab. One that leaves required references to its instances' `set:` cannot be
  // built from code: that is logged as an error and nothing is built (nullptr).
  Node* instantiate(const Template& t, Vec3 position, Quat rotation, Node* parent = nullptr);
  // Destroys now (hooks run, references read gone at once; memory goes at the end of the frame)
  // or after a delay in game seconds. A second destroy is harmless.
  void destroy(Node* node, float delaySeconds = 0);
  void destroy(Component* component);
  // Random integer in [min, max) (min when max <= min), from the run's seeded generator.
  int randomRange(int min, int max);
  float randomRange(float min, float max);

  struct Impl;
  Impl& impl() { return *impl_; }
  const Impl& impl() const { return *impl_; }

  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

 private:
  friend class Node;
  friend class Component;
  friend class Behaviour;
  std::string name_;
  std::vector<Node*> roots_;
  std::unique_ptr<Impl> impl_;
};
