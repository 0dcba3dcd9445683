#pragma once
// Closest-hit ray query that can skip one object and trigger volumes, and remembers which child
// of a compound it hit.
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace physics_detail {

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* skip,
              bool hitTriggers)
      : ClosestRayResultCallback(from, to), skip_(skip), hitTriggers_(hitTriggers) {
    m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == skip_) return false;
    return hitTriggers_ || !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // A ray that starts inside a shape (a compound's child reports that at 0) does not hit it.
    if (r.m_hitFraction <= 0) return m_closestHitFraction;
    childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
  }

  int childIndex = -1;

 private:
  const btCollisionObject* skip_;
  bool hitTriggers_;
};

}  // namespace physics_detail
