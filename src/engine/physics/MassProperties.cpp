/*
 * Splits a body's mass over its colliders and sums their inertia about one point.
 */
#include "engine/physics/MassProperties.h"

// Volumes 1 and 3 get 0.25 and 0.75 of the mass; `parts` must not be 0 when the total volume is.
float massShare(float volume, float totalVolume, std::size_t parts) {
  return totalVolume > 0 ? volume / totalVolume : 1.0f / static_cast<float>(parts);
}

Vec3 compoundInertia(std::span<const MassPart> parts, Vec3 center) {
  float sum[3] = {0, 0, 0};
  for (const MassPart& p : parts) {
    // The rotation matrix, rounded as the physics library rounds its own, so bodies built
    // from this keep their exact inertia.
    const Quat& q = p.rotation;
    const float s = 2.0f / Quat::dot(q, q);
    const float xs = q.x * s, ys = q.y * s, zs = q.z * s;
    const float wx = q.w * xs, wy = q.w * ys, wz = q.w * zs;
    const float xx = q.x * xs, xy = q.x * ys, xz = q.x * zs;
    const float yy = q.y * ys, yz = q.y * zs, zz = q.z * zs;
    const float r[3][3] = {{1.0f - (yy + zz), xy - wz, xz + wy},
                           {xy + wz, 1.0f - (xx + zz), yz - wx},
                           {xz - wy, yz + wx, 1.0f - (xx + yy)}};
    const Vec3 d = p.position - center;
    const float d2 = d.sqrLength();
    for (int a = 0; a < 3; ++a) {
      float own = 0;
      for (int k = 0; k < 3; ++k) own += r[a][k] * r[a][k] * p.inertia[k];
      // d2 - d[a]² is the squared distance from axis a: point masses of 1 kg at x = 1 and x = -1
      // give (0, 2, 2).
      sum[a] += own + p.mass * (d2 - d[a] * d[a]);
    }
  }
  return {sum[0], sum[1], sum[2]};
}
