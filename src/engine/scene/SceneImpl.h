#pragma once
// What the runtime keeps per scene. Engine-only: gameplay sees platform/scene.h.
#include <memory>
#include <random>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/scene/SceneSystem.h"
#include "platform/scene.h"

struct Scene::Impl {
  std::vector<std::unique_ptr<Node>> nodes;  // creation order
  std::vector<Behaviour*> behaviours;        // creation order; null once destroyed
  std::vector<Behaviour*> toStart;           // created, not yet started
  bool loading = false;                      // onCreate waits until the load completes
  std::vector<Behaviour*> pendingCreate;

  struct RoutineSlot {
    Behaviour* owner;
    std::weak_ptr<Lifetime> ownerLife;
    std::string name;
    Routine::Handle handle;
    double wakeAt = 0;
    long resumeFrame = 0;
    long lastRunFrame = -1;
    bool alive = true;
  };
  std::vector<RoutineSlot> routines;

  struct Delayed {
    double at;
    Ref<Node> node;
  };
  std::vector<Delayed> delayedDestroys;
  std::vector<std::unique_ptr<Node>> deadNodes;
  std::vector<std::unique_ptr<Component>> deadComponents;
  bool anyDestroyed = false;

  std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>> systems;
  std::mt19937* rng = nullptr;  // the run's generator (owned by the game)
  std::mt19937 ownRng{0};

  template <class T>
  T& system() {
    for (auto& [id, s] : systems)
      if (id == std::type_index(typeid(T))) return static_cast<T&>(*s);
    systems.emplace_back(std::type_index(typeid(T)), std::make_unique<T>(*owner));
    return static_cast<T&>(*systems.back().second);
  }
  template <class T>
  T* findSystem() {
    for (auto& [id, s] : systems)
      if (id == std::type_index(typeid(T))) return static_cast<T*>(s.get());
    return nullptr;
  }

  Scene* owner = nullptr;
  class SceneLoader* loader = nullptr;  // builds templates for Scene::instantiate

  // Loop phases (called by the game loop).
  void runPendingStarts();
  void runPhysicsHooks();
  void runFrameHooks();
  void runRoutines();
  void runAfterFrameHooks();
  void finishFrame();  // delayed destroys, memory of the destroyed

  void beginLoad() { loading = true; }
  void endLoad();  // onCreate for everything created during the load, in creation order

  void createBehaviour(Behaviour* b);
  void destroyNodeNow(Node* n);
  void destroyComponentNow(Component* c, bool detachFromNode);
  void stopRoutinesOf(Behaviour* b);
  void resume(RoutineSlot& s, long frame);
};

// Makes `scene` the one Scene::current() answers.
void setCurrentScene(Scene* scene);
