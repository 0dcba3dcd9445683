#pragma once
// Whether two collider shapes overlap at the given poses, touching included: the test behind
// trigger volumes. Closed forms for the kinds that have a cheap one, Bullet's GJK for the rest.
#include <LinearMath/btTransform.h>

class btCollisionShape;

namespace physics_detail {

bool shapesOverlap(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                   const btTransform& tb);

}  // namespace physics_detail
