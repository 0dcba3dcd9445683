#pragma once
// Closest-hit ray query that can skip one object and trigger volumes, and remembers which child
// of a compound it hit.
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>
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

// The ray against one object. The ground plane in closed form: Bullet would first cut it into two
// triangles under the ray. Two-sided, its normal facing the ray's start, as Bullet reports it.
inline void rayTestObject(const btVector3& from, const btVector3& to, const btCollisionObject& o,
                          RayCallback& ray) {
  const btCollisionShape* shape = o.getCollisionShape();
  const btTransform& t = o.getWorldTransform();
  if (shape->getShapeType() != STATIC_PLANE_PROXYTYPE) {
    btCollisionWorld::rayTestSingle(btTransform(btMatrix3x3::getIdentity(), from),
                                    btTransform(btMatrix3x3::getIdentity(), to),
                                    const_cast<btCollisionObject*>(&o), shape, t, ray);
    return;
  }
  auto& plane = static_cast<const btStaticPlaneShape&>(*shape);
  const btVector3 n = t.getBasis() * plane.getPlaneNormal();
  const btScalar level = n.dot(t.getOrigin()) + plane.getPlaneConstant();
  const btScalar a = n.dot(from) - level, b = n.dot(to) - level;
  if (a * b >= 0) return;
  const btScalar fraction = a / (a - b);
  if (fraction >= ray.m_closestHitFraction) return;
  btCollisionWorld::LocalRayResult hit(&o, nullptr, a > 0 ? n : -n, fraction);
  ray.addSingleResult(hit, true);
}

// Bullet's world ray test with the closed-form plane: the broadphase finds the objects along the
// ray, nearest hit wins.
inline void rayTestWorld(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                         RayCallback& ray) {
  struct Along : btBroadphaseRayCallback {
    const btVector3 *from, *to;
    RayCallback* ray;
    bool process(const btBroadphaseProxy* proxy) override {
      if (ray->m_closestHitFraction == 0) return false;
      if (!ray->needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return true;
      rayTestObject(*from, *to, *static_cast<const btCollisionObject*>(proxy->m_clientObject),
                    *ray);
      return true;
    }
  } along;
  along.from = &from;
  along.to = &to;
  along.ray = &ray;
  btVector3 d = to - from;
  along.m_lambda_max = d.length();
  d = along.m_lambda_max > 0 ? d / along.m_lambda_max : d;
  for (int i = 0; i < 3; ++i) {
    along.m_rayDirectionInverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[i];
    along.m_signs[i] = along.m_rayDirectionInverse[i] < 0;
  }
  world.getBroadphase()->rayTest(from, to, along);
}

}  // namespace physics_detail
