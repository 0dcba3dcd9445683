#pragma once
// The world's dispatcher. A broadphase pair with a trigger volume on either side is tested for
// overlap shape by shape and handed to the trigger tracker: it never gets a collision algorithm
// or contact manifold, which cost far more than the test and that no contact response needs.
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

namespace physics_detail {
class TriggerTracker;

class SensorDispatcher : public btCollisionDispatcher {
 public:
  SensorDispatcher(btCollisionConfiguration* config, TriggerTracker& triggers);

 private:
  static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info);
  TriggerTracker* triggers_;
};

}  // namespace physics_detail
