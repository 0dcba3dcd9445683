/*
 * Carries nodes, components and routines from creation through the frame phases to destruction. A
 * behaviour is created once, waits in `toStart` until it is active and enabled, and gets the
 * physics and frame hooks only after its start. Destruction has two steps: destroying ends the
 * object's life token and blanks its list entries, and finishFrame() later frees the memory. That
 * lets hooks create and destroy things while the lists are being walked, which is why the walks go
 * by index and test for null.
 */
#include <algorithm>

#include "core/Log.h"
#include "core/Time.h"
#include "engine/loading/SceneLoader.h"
#include "engine/scene/SceneImpl.h"

namespace {
// Not owned; a scene clears it in its destructor if it still points there.
Scene* gCurrent = nullptr;
}

Scene* Scene::current() { return gCurrent; }
void setCurrentScene(Scene* scene) { gCurrent = scene; }

// ---- Component / Behaviour -------------------------------------------------------------------

Component::Component() : life_(std::make_shared<Lifetime>()) {}
Component::~Component() = default;

// The flag changes before onStateChanged(), so the callback sees the new state. Setting the same
// value again does nothing.
void Component::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  if (node_ && !destroyed()) onStateChanged();
}

// `life_` is empty once the component is destroyed, so this is false even while its memory still
// exists.
bool Component::isActiveAndEnabled() const {
  return enabled_ && life_ && node_ && node_->activeInHierarchy();
}

Scene& Component::scene() const { return node_->scene(); }

// While a routine of this name runs on this behaviour, the new one is dropped.
// startAnotherRoutine() lets several run under one name.
void Behaviour::startRoutine(std::string_view name, Routine routine) {
  if (isRoutineRunning(name)) return;
  startAnotherRoutine(name, std::move(routine));
}

void Behaviour::startAnotherRoutine(std::string_view name, Routine routine) {
  // Needs an active node but does not ask whether the behaviour is enabled.
  if (routine.done() || destroyed() || !node().activeInHierarchy()) return;
  auto& impl = scene().impl();
  Scene::Impl::RoutineSlot slot;
  slot.owner = this;
  slot.ownerLife = lifeToken();
  slot.name = std::string(name);
  // From here the slot owns the coroutine, and whoever ends it must destroy the handle.
  slot.handle = routine.release();
  impl.routines.push_back(std::move(slot));
  // Runs the routine at once, up to its first wait, before returning. Noting the current frame
  // keeps runRoutines() from running it again in the same frame.
  impl.resume(impl.routines.back(), Time::frameCount);
}

// Ends every routine of this name. The slots are only marked dead and runRoutines() erases them
// later, so a walk over the list keeps its positions.
void Behaviour::stopRoutine(std::string_view name) {
  for (auto& s : scene().impl().routines)
    if (s.alive && s.owner == this && s.name == name) {
      s.alive = false;
      if (s.handle) s.handle.destroy();
      s.handle = {};
    }
}

void Behaviour::stopAllRoutines() { scene().impl().stopRoutinesOf(this); }

bool Behaviour::isRoutineRunning(std::string_view name) const { return runningRoutines(name) > 0; }

int Behaviour::runningRoutines(std::string_view name) const {
  int n = 0;
  for (auto& s : scene().impl().routines)
    if (s.alive && s.owner == this && s.name == name) ++n;
  return n;
}

// ---- Scene ---------------------------------------------------------------------------------

Scene::Scene(std::string name) : name_(std::move(name)), impl_(std::make_unique<Impl>()) {
  impl_->owner = this;
}

Scene::~Scene() {
  // Makes this scene the current one while the hooks run; the old one is put back at the end, or
  // null if it was this scene.
  Scene* previous = gCurrent;
  gCurrent = this;
  // Unload: every behaviour hears onDestroy in creation order, then everything goes.
  for (size_t i = 0; i < impl_->behaviours.size(); ++i) {
    Behaviour* b = impl_->behaviours[i];
    if (b && !b->destroyed() && b->created_) b->onDestroy();
  }
  // Coroutines go before the nodes, so that their locals are destroyed while the behaviours still
  // exist.
  for (auto& s : impl_->routines)
    if (s.handle) s.handle.destroy();
  impl_->routines.clear();
  for (auto& n : impl_->nodes)
    for (auto& c : n->components_)
      if (!c->destroyed()) {
        c->onDetached();
        c->life_.reset();
      }
  impl_->nodes.clear();
  impl_->deadNodes.clear();
  impl_->deadComponents.clear();
  impl_->systems.clear();
  gCurrent = previous == this ? nullptr : previous;
}

// For "a/b/c" a root named "a" is asked for "b/c". The first live root of that name settles it; a
// later one with the same name is not tried.
Node* Scene::find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (Node* r : roots_)
    if (r->name() == first && !r->destroyed())
      return slash == std::string_view::npos ? r : r->find(path.substr(slash + 1));
  return nullptr;
}

// Inactive nodes are passed over, and among several matches the earliest created wins.
Node* Scene::findWithTag(std::string_view tag) const {
  for (auto& n : impl_->nodes)
    if (!n->destroyed() && n->activeInHierarchy() && n->tag() == tag) return n.get();
  return nullptr;
}

// `nodes` owns the node; the parent's child list and `roots_` hold plain pointers to it.
Node* Scene::createNode(std::string name, Node* parent) {
  auto owned = std::unique_ptr<Node>(new Node(*this, std::move(name)));
  Node* n = owned.get();
  impl_->nodes.push_back(std::move(owned));
  n->parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(n);
  // A root has no parent to switch it off, so it counts as having an active one.
  n->refreshActive(parent ? parent->activeInHierarchy() : true);
  return n;
}

Node* Scene::instantiate(const Template& t, Vec3 position, Quat rotation, Node* parent) {
  if (!t || !impl_->loader) {
    Log::error("instantiate: no template" + (t.path.empty() ? std::string() : " " + t.path));
    return nullptr;
  }
  return impl_->loader->instantiate(*this, t, position, rotation, parent);
}

void Scene::destroy(Node* node, float delaySeconds) {
  if (!node || node->destroyed()) return;
  if (delaySeconds > 0) {
    // At game time 10 a delay of 2.5 is due at 12.5, and the first finishFrame() at or after that
    // time destroys the node.
    impl_->delayedDestroys.push_back(
        {Time::gameTime + static_cast<double>(delaySeconds), Ref<Node>(node)});
    return;
  }
  impl_->destroyNodeNow(node);
}

void Scene::destroy(Component* c) {
  if (!c || c->destroyed()) return;
  impl_->destroyComponentNow(c, true);
}

// `max` is left out: (0, 3) gives 0, 1 or 2. The distribution includes its upper end, hence max -
// 1. An empty range returns `min` without using up a random number.
int Scene::randomRange(int min, int max) {
  if (max <= min) return min;
  std::mt19937& g = impl_->rng ? *impl_->rng : impl_->ownRng;
  return std::uniform_int_distribution<int>(min, max - 1)(g);
}

float Scene::randomRange(float min, float max) {
  if (max <= min) return min;
  std::mt19937& g = impl_->rng ? *impl_->rng : impl_->ownRng;
  return std::uniform_real_distribution<float>(min, max)(g);
}

// ---- Impl: lifecycle -----------------------------------------------------------------------

void Scene::Impl::createBehaviour(Behaviour* b) {
  if (b->created_ || b->destroyed()) return;
  if (loading) {
    // A behaviour may be offered more than once during loading but must be queued only once.
    if (std::find(pendingCreate.begin(), pendingCreate.end(), b) == pendingCreate.end())
      pendingCreate.push_back(b);
    return;
  }
  // Set before onCreate(), so a nested call does nothing and a destroy from inside the hook still
  // brings onDestroy().
  b->created_ = true;
  toStart.push_back(b);
  b->onCreate();
}

void Scene::Impl::endLoad() {
  // Must come first, or createBehaviour() would only queue the behaviours again instead of
  // creating them.
  loading = false;
  // Walk by index: a hook may add components, which append here.
  for (size_t i = 0; i < pendingCreate.size(); ++i) {
    Behaviour* b = pendingCreate[i];
    if (!b->destroyed() && b->node().activeInHierarchy()) createBehaviour(b);
  }
  pendingCreate.clear();
}

void Scene::Impl::destroyComponentNow(Component* c, bool detachFromNode) {
  if (c->destroyed()) return;
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    if (b->created_) b->onDestroy();
    stopRoutinesOf(b);
    // Entries are blanked, not erased, because a hook walk may be going through these lists by
    // index.
    for (auto& e : behaviours)
      if (e == b) e = nullptr;
    for (auto& e : toStart)
      if (e == b) e = nullptr;
  }
  c->onDetached();
  c->life_.reset();
  anyDestroyed = true;
  // destroyNodeNow() passes false because it is walking `components_` itself. Otherwise the
  // component moves to `deadComponents`, so one that destroys itself in a hook stays in memory
  // until finishFrame().
  if (detachFromNode) {
    auto& list = c->node_->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->get() == c) {
        deadComponents.push_back(std::move(*it));
        list.erase(it);
        break;
      }
  }
}

void Scene::Impl::destroyNodeNow(Node* n) {
  if (n->destroyed()) return;
  // Children first, so a parent's onDestroy still finds its node in one piece.
  for (size_t i = n->children_.size(); i-- > 0;) destroyNodeNow(n->children_[i]);
  for (auto& c : n->components_) destroyComponentNow(c.get(), false);
  n->life_.reset();
  n->activeInTree_ = false;
  auto& list = n->parent_ ? n->parent_->children_ : owner->roots_;
  list.erase(std::remove(list.begin(), list.end(), n), list.end());
  anyDestroyed = true;
}

void Scene::Impl::stopRoutinesOf(Behaviour* b) {
  for (auto& s : routines)
    if (s.alive && s.owner == b) {
      s.alive = false;
      if (s.handle) s.handle.destroy();
      s.handle = {};
    }
}

void Scene::Impl::resume(RoutineSlot& slot, long frame) {
  // Copied because the routine may start another, which can move the slots and leave `slot`
  // dangling.
  Routine::Handle h = slot.handle;
  slot.lastRunFrame = frame;
  h.resume();
  // `slot` may have moved if the routine started another; find it again by handle.
  for (auto& s : routines) {
    if (s.handle != h) continue;
    if (h.done()) {
      h.destroy();
      s.handle = {};
      s.alive = false;
    } else {
      auto& p = h.promise();
      // Either wait lasts at least until the next frame. Waiting 0.5 seconds at game time 4
      // resumes in the first later frame whose time has reached 4.5.
      if (p.pendingIsSeconds) {
        s.wakeAt = Time::gameTime + static_cast<double>(p.pendingSeconds);
        s.resumeFrame = frame + 1;
      } else {
        s.wakeAt = Time::gameTime;
        s.resumeFrame = frame + 1;
      }
      p.pendingIsSeconds = false;
      p.waitingFrame = false;
    }
    break;
  }
}

// ---- Impl: loop phases ---------------------------------------------------------------------

void Scene::Impl::runPendingStarts() {
  // A behaviour created while starting others is started in the same pass.
  for (size_t i = 0; i < toStart.size(); ++i) {
    Behaviour* b = toStart[i];
    if (!b || b->destroyed()) continue;
    if (!b->isActiveAndEnabled()) continue;  // stays queued until enabled
    // Cleared before onStart(), so the behaviour starts only once; the hook may also make the list
    // grow and move.
    toStart[i] = nullptr;
    b->started_ = true;
    b->onStart();
  }
  toStart.erase(std::remove(toStart.begin(), toStart.end(), nullptr), toStart.end());
}

void Scene::Impl::runPhysicsHooks() {
  for (size_t i = 0; i < behaviours.size(); ++i) {
    Behaviour* b = behaviours[i];
    // A behaviour added by a hook is reached in this same walk but skipped, since it has not
    // started yet.
    if (b && b->started_ && b->isActiveAndEnabled()) b->onPhysicsStep();
  }
}

void Scene::Impl::runFrameHooks() {
  for (size_t i = 0; i < behaviours.size(); ++i) {
    Behaviour* b = behaviours[i];
    if (b && b->started_ && b->isActiveAndEnabled()) b->onFrame();
  }
}

void Scene::Impl::runAfterFrameHooks() {
  for (size_t i = 0; i < behaviours.size(); ++i) {
    Behaviour* b = behaviours[i];
    if (b && b->started_ && b->isActiveAndEnabled()) b->onAfterFrame();
  }
}

void Scene::Impl::runRoutines() {
  long frame = Time::frameCount;
  for (size_t i = 0; i < routines.size(); ++i) {
    RoutineSlot& s = routines[i];
    if (!s.alive) continue;
    // The life token is tested first because `owner` is a plain pointer that may already be freed.
    if (s.ownerLife.expired() || !s.owner->node().activeInHierarchy()) {
      // A routine dies with its behaviour or when its node goes inactive.
      s.alive = false;
      if (s.handle) s.handle.destroy();
      s.handle = {};
      continue;
    }
    if (s.lastRunFrame == frame || frame < s.resumeFrame || Time::gameTime < s.wakeAt) continue;
    // `s` must not be used after this call, since the slots may have moved.
    resume(s, frame);
  }
  routines.erase(std::remove_if(routines.begin(), routines.end(),
                                [](const RoutineSlot& s) { return !s.alive; }),
                 routines.end());
}

// Call it outside the hook walks: it closes gaps in the lists and frees objects whose code could
// still be running.
void Scene::Impl::finishFrame() {
  if (!delayedDestroys.empty()) {
    for (size_t i = 0; i < delayedDestroys.size(); ++i) {
      auto& d = delayedDestroys[i];
      if (Time::gameTime >= d.at) {
        if (Node* n = d.node.get()) destroyNodeNow(n);
        d.node.reset();
      }
    }
    delayedDestroys.erase(std::remove_if(delayedDestroys.begin(), delayedDestroys.end(),
                                         [](const Delayed& d) { return !d.node; }),
                          delayedDestroys.end());
  }
  if (!anyDestroyed) return;
  anyDestroyed = false;
  behaviours.erase(std::remove(behaviours.begin(), behaviours.end(), nullptr), behaviours.end());
  // Moving a node out leaves a null entry, which the next line removes.
  for (auto& n : nodes)
    if (n->destroyed()) deadNodes.push_back(std::move(n));
  nodes.erase(std::remove(nodes.begin(), nodes.end(), nullptr), nodes.end());
  deadNodes.clear();
  deadComponents.clear();
}
