#pragma once
// Trigger pairs from step to step: which collider pairs with a trigger overlap, and the enter /
// stay / exit events that follow, handed to behaviours after the step (never from inside Bullet).
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics.h"

class btCollisionObject;
struct btBroadphasePair;

namespace physics_detail {
struct ColliderState;

class TriggerTracker {
 public:
  TriggerTracker();
  static bool isTrigger(const btCollisionObject* o);
  // Before the step: the overlaps the step's collision pass senses are the step's.
  void beginStep() { current_.clear(); }
  // A broadphase pair with a trigger on a side, at the poses of the step's collision pass: notes
  // every pair of colliders (a body's child by child) whose shapes overlap. While neither side
  // can move, the answer kept on the pair stands.
  void sense(btBroadphasePair& pair, const btCollisionObject& o0, const btCollisionObject& o1);
  // Compares the step's overlaps with the last step's; queues the events.
  void collect();
  // Delivers the queued events in pair order, to the enabled behaviours of both nodes.
  void dispatch();
  // Drops the collider's pairs without an event (it left the world).
  void forget(const ColliderState* c);
  size_t pairCount() const { return previous_.size(); }
  // Shape-against-shape tests run so far (pairs that cannot move reuse their answer).
  uint64_t shapeTests() const { return shapeTests_; }

 private:
  enum class Phase { Enter, Stay, Exit };
  struct Pair {
    uint64_t key;
    const ColliderState* a;
    const ColliderState* b;
    bool operator<(const Pair& o) const { return key < o.key; }
  };
  struct Event {
    Phase phase;
    Ref<Collider> a, b;
  };
  void note(const ColliderState* c0, const ColliderState* c1);
  void queue(Phase phase, const Pair& p);
  void deliver(Collider& self, Collider& other, Phase phase);
  Behaviour* asBehaviour(Component* c);

  uint64_t shapeTests_ = 0;
  std::vector<Pair> previous_, current_;
  std::vector<Event> events_;
  std::vector<std::pair<const TypeDesc*, bool>> behaviourTypes_;  // is each registered type one
};

}  // namespace physics_detail
