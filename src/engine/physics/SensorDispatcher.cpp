/*
 * Splits Bullet's near-phase pairs: those with a trigger on either side go to the TriggerTracker,
 * the others through Bullet's default contact handling.
 */
#include "engine/physics/SensorDispatcher.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include "engine/physics/TriggerTracker.h"

namespace physics_detail {

SensorDispatcher::SensorDispatcher(btCollisionConfiguration* config, TriggerTracker& triggers)
    : btCollisionDispatcher(config), triggers_(&triggers) {
  // Bullet takes a plain function pointer here, hence the static callback.
  setNearCallback(&SensorDispatcher::nearCallback);
}

void SensorDispatcher::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                    const btDispatcherInfo& info) {
  auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!TriggerTracker::isTrigger(o0) && !TriggerTracker::isTrigger(o1)) {
    defaultNearCallback(pair, dispatcher, info);
    return;
  }
  // The same rule Bullet's pair processing applies: two sleeping sides do not meet.
  if (!dispatcher.needsCollision(o0, o1)) return;
  // The downcast holds because the constructor installs this callback on its own dispatcher.
  // Returning without the default callback means no contacts are generated for the pair.
  static_cast<SensorDispatcher&>(dispatcher).triggers_->sense(pair, *o0, *o1);
}

}  // namespace physics_detail
