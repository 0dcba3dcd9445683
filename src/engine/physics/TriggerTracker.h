#pragma once
// Trigger pairs from step to step: which collider pairs with a trigger overlap, and the enter /
// stay / exit events that follow, handed to behaviours after the step (never from inside Bullet).
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics.h"

class btDispatcher;

namespace physics_detail {
struct ColliderState;

class TriggerTracker {
 public:
  TriggerTracker();
  // Before the step: forgets the contact points of trigger pairs, so the points the step makes
  // tell the overlap at the step's poses (kept points linger after the shapes part).
  void clearPoints(btDispatcher& dispatcher);
  // Reads the overlaps of the step just taken from the contact manifolds; queues the events.
  void collect(btDispatcher& dispatcher);
  // Delivers the queued events in pair order, to the enabled behaviours of both nodes.
  void dispatch();
  // Drops the collider's pairs without an event (it left the world).
  void forget(const ColliderState* c);
  size_t pairCount() const { return previous_.size(); }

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
  void queue(Phase phase, const Pair& p);
  void deliver(Collider& self, Collider& other, Phase phase);
  Behaviour* asBehaviour(Component* c);

  std::vector<Pair> previous_, current_;
  std::vector<Event> events_;
  std::vector<std::pair<const TypeDesc*, bool>> behaviourTypes_;  // is each registered type one
};

}  // namespace physics_detail
