#pragma once
// Conversions between our math types and Bullet's. Both use the same component order and the
// same quaternion convention, so the numbers carry over unchanged.
#include <LinearMath/btTransform.h>

#include "core/Quat.h"
#include "core/Vec3.h"

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform toBt(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }
