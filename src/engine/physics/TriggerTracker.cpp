#include "engine/physics/TriggerTracker.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <bit>
#include <cstdint>

#include "engine/physics/BodyState.h"
#include "engine/physics/ColliderState.h"
#include "engine/physics/ShapeOverlap.h"

namespace physics_detail {
namespace {
// One collider of a collision object, where the step's collision pass sees it.
struct Part {
  const btCollisionShape* shape;
  btTransform pose;
  const ColliderState* collider;
  btVector3 min, max;
  int index;  // in the body's compound, else 0
};

// A pair's answer kept on Bullet's record of the pair while neither side can move (asleep, or a
// single collider its node left where it was): bit i for the inner object's part i, and a flag.
// Both sides must have been still when it was worked out: a body moves in the step it falls
// asleep.
constexpr uint64_t kKept = uint64_t(1) << 63;
constexpr int kMaxKeptParts = 63;
static_assert(sizeof(void*) == sizeof(uint64_t), "the kept answer lives in a pointer");

bool still(const btCollisionObject& o) {
  if (o.getInternalType() == btCollisionObject::CO_RIGID_BODY) return !o.isActive();
  auto* ref = static_cast<const ObjectRef*>(o.getUserPointer());
  return ref && ref->single && !ref->single->moved;
}

const ColliderState* partCollider(const btCollisionObject& o, int index) {
  auto* ref = static_cast<const ObjectRef*>(o.getUserPointer());
  if (!ref || ref->single || !ref->body || !ref->body->compound) return colliderOf(ref, 0);
  const auto& children = ref->body->children;
  return index < static_cast<int>(children.size()) ? children[index] : nullptr;
}

// Calls f for each collider of the object (a body's compound child by child).
template <class F>
void forEachPart(const btCollisionObject& o, F&& f) {
  auto* ref = static_cast<const ObjectRef*>(o.getUserPointer());
  if (!ref) return;
  const btTransform& t = o.getWorldTransform();
  Part p;
  p.index = 0;
  if (ref->single || !ref->body || !ref->body->compound) {
    p.collider = colliderOf(ref, 0);
    p.shape = o.getCollisionShape();
    p.pose = t;
    if (!p.collider) return;
    // The broadphase's box holds the shape's (with a hair to spare): enough to cull by.
    const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    p.min = proxy->m_aabbMin;
    p.max = proxy->m_aabbMax;
    f(p);
    return;
  }
  const BodyState& b = *ref->body;
  const btCompoundShape& compound = *b.compound;
  const int n = std::min(compound.getNumChildShapes(), static_cast<int>(b.children.size()));
  for (int i = 0; i < n; ++i) {
    p.collider = b.children[i];
    if (!p.collider) continue;
    p.index = i;
    p.shape = compound.getChildShape(i);
    p.pose = t * compound.getChildTransform(i);
    p.shape->getAabb(p.pose, p.min, p.max);
    f(p);
  }
}
}  // namespace

bool TriggerTracker::isTrigger(const btCollisionObject* o) {
  return o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
}

TriggerTracker::TriggerTracker() {
  // Room for a busy scene up front: steps do not allocate.
  previous_.reserve(64);
  current_.reserve(64);
  events_.reserve(64);
  behaviourTypes_.reserve(32);
}

void TriggerTracker::sense(btBroadphasePair& pair, const btCollisionObject& o0,
                           const btCollisionObject& o1) {
  // The side with one collider outside: its box is worked out once.
  const bool swap = static_cast<const ObjectRef*>(o1.getUserPointer())->single &&
                    !static_cast<const ObjectRef*>(o0.getUserPointer())->single;
  const btCollisionObject& outer = swap ? o1 : o0;
  const btCollisionObject& inner = swap ? o0 : o1;
  const bool keep = still(outer) && still(inner);
  uint64_t kept = reinterpret_cast<uintptr_t>(pair.m_internalInfo1);
  if (keep && (kept & kKept)) {
    const ColliderState* a = partCollider(outer, 0);
    for (uint64_t parts = kept & ~kKept; parts; parts &= parts - 1)
      if (const ColliderState* c = partCollider(inner, std::countr_zero(parts))) note(a, c);
    return;
  }
  kept = keep ? kKept : 0;
  forEachPart(outer, [&](const Part& a) {
    forEachPart(inner, [&](const Part& b) {
      if (!TestAabbAgainstAabb2(a.min, a.max, b.min, b.max)) return;
      ++shapeTests_;
      if (!shapesOverlap(*a.shape, a.pose, *b.shape, b.pose)) return;
      note(a.collider, b.collider);
      if (b.index < kMaxKeptParts)
        kept |= uint64_t(1) << b.index;
      else
        kept = 0;
    });
  });
  pair.m_internalInfo1 = reinterpret_cast<void*>(static_cast<uintptr_t>(kept));
}

void TriggerTracker::note(const ColliderState* c0, const ColliderState* c1) {
  if (c0 == c1) return;
  if (c0->serial > c1->serial) std::swap(c0, c1);
  current_.push_back({(uint64_t(c0->serial) << 32) | c1->serial, c0, c1});
}

void TriggerTracker::collect() {
  std::sort(current_.begin(), current_.end());
  current_.erase(std::unique(current_.begin(), current_.end(),
                             [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                 current_.end());

  // Merge the two sorted lists: new pairs enter, kept ones stay, missing ones exit.
  size_t i = 0, j = 0;
  while (i < previous_.size() || j < current_.size()) {
    if (j == current_.size() || (i < previous_.size() && previous_[i].key < current_[j].key)) {
      queue(Phase::Exit, previous_[i++]);
    } else if (i == previous_.size() || current_[j].key < previous_[i].key) {
      queue(Phase::Enter, current_[j++]);
    } else {
      queue(Phase::Stay, current_[j++]);
      ++i;
    }
  }
  previous_.swap(current_);
}

void TriggerTracker::queue(Phase phase, const Pair& p) {
  events_.push_back({phase, Ref<Collider>(p.a->comp), Ref<Collider>(p.b->comp)});
}

void TriggerTracker::forget(const ColliderState* c) {
  previous_.erase(std::remove_if(previous_.begin(), previous_.end(),
                                 [c](const Pair& p) { return p.a == c || p.b == c; }),
                  previous_.end());
}

void TriggerTracker::dispatch() {
  // Hooks may destroy or disable colliders: each event checks both sides again.
  for (size_t i = 0; i < events_.size(); ++i) {
    Collider* a = events_[i].a.get();
    Collider* b = events_[i].b.get();
    if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
    deliver(*a, *b, events_[i].phase);
    if (a->isActiveAndEnabled() && b->isActiveAndEnabled()) deliver(*b, *a, events_[i].phase);
  }
  events_.clear();
}

Behaviour* TriggerTracker::asBehaviour(Component* c) {
  // Registered types answer from a small table: the cast is costly for every stay event.
  const TypeDesc* type = c->type();
  if (!type) return dynamic_cast<Behaviour*>(c);
  for (const auto& [t, is] : behaviourTypes_)
    if (t == type) return is ? static_cast<Behaviour*>(c) : nullptr;
  Behaviour* b = dynamic_cast<Behaviour*>(c);
  behaviourTypes_.push_back({type, b != nullptr});
  return b;
}

void TriggerTracker::deliver(Collider& self, Collider& other, Phase phase) {
  Node* nodes[2] = {&self.node(), nullptr};
  if (RigidBody* rb = self.attachedRigidbody(); rb && &rb->node() != &self.node())
    nodes[1] = &rb->node();
  for (Node* node : nodes) {
    if (!node) continue;
    // By index: a hook may add components to the node.
    for (size_t k = 0; k < node->components().size(); ++k) {
      Component* c = node->components()[k].get();
      if (c->destroyed()) continue;
      Behaviour* b = asBehaviour(c);
      if (!b || !b->isActiveAndEnabled()) continue;
      switch (phase) {
        case Phase::Enter:
          b->onTriggerEnter(other);
          break;
        case Phase::Stay:
          b->onTriggerStay(other);
          break;
        case Phase::Exit:
          b->onTriggerExit(other);
          break;
      }
      if (self.destroyed() || other.destroyed()) return;
    }
  }
}

}  // namespace physics_detail
