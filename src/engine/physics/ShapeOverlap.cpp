/*
 * Answers yes or no for one pair of posed shapes. Each shape is sorted into a kind, the pair is
 * put in kind order, and one switch picks a closed test or falls through to GJK. Spheres and
 * capsules are treated as a point or segment with a radius, so several tests just compare squared
 * distances; a plane compares one projection, and two boxes look for a separating axis. Nothing is
 * kept between calls. Comparisons count equality as overlap, so touching shapes report true.
 */
#include "engine/physics/ShapeOverlap.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace physics_detail {
namespace {
// Rotations are never exact: axes a hair off parallel must not open a false gap.
constexpr btScalar kParallel = 1e-6f;

// Kinds in the order the pair tests below expect them.
enum class Kind { Plane, Sphere, Capsule, Box, Cylinder, Other };

// Capsules and cylinders along X, Y or Z share one type value each, which is why the tests ask the
// shape for its up axis.
Kind kindOf(const btCollisionShape& s) {
  switch (s.getShapeType()) {
    case STATIC_PLANE_PROXYTYPE:
      return Kind::Plane;
    case SPHERE_SHAPE_PROXYTYPE:
      return Kind::Sphere;
    case CAPSULE_SHAPE_PROXYTYPE:
      return Kind::Capsule;
    case BOX_SHAPE_PROXYTYPE:
      return Kind::Box;
    case CYLINDER_SHAPE_PROXYTYPE:
      return Kind::Cylinder;
    default:
      return Kind::Other;
  }
}

// A capsule as its core line in world space: the capsule is all points within `radius` of p-q.
struct Segment {
  btVector3 p, q;
  btScalar radius;
};

// Bullet's half height leaves out the caps, so p and q are the cap centres, not the tips.
Segment capsuleSegment(const btCapsuleShape& c, const btTransform& t) {
  const btVector3 half = t.getBasis().getColumn(c.getUpAxis()) * c.getHalfHeight();
  return {t.getOrigin() - half, t.getOrigin() + half, c.getRadius()};
}

// Projects x on the line and clamps to the ends. A segment of no length takes s = 0 and measures
// to p. With p = (0,0,0), q = (2,0,0) and x = (3,1,0), s is clamped from 1.5 to 1 and the result
// is 2.
btScalar pointSegmentDistance2(const btVector3& x, const btVector3& p, const btVector3& q) {
  const btVector3 d = q - p;
  const btScalar len2 = d.length2();
  const btScalar s = len2 > 0 ? std::clamp((x - p).dot(d) / len2, btScalar(0), btScalar(1)) : 0;
  return (p + d * s - x).length2();
}

// Finds the closest points p1 + d1 * s and p2 + d2 * t, with s and t in 0 to 1, and returns their
// squared distance. Segments too short to divide by their squared length are treated as points
// first.
btScalar segmentSegmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                                 const btVector3& q2) {
  const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
  btScalar s = 0, t = 0;
  if (a <= SIMD_EPSILON && e <= SIMD_EPSILON) return r.length2();
  if (a <= SIMD_EPSILON) {
    t = std::clamp(f / e, btScalar(0), btScalar(1));
  } else {
    const btScalar c = d1.dot(r);
    if (e <= SIMD_EPSILON) {
      s = std::clamp(-c / a, btScalar(0), btScalar(1));
    } else {
      const btScalar b = d1.dot(d2), denom = a * e - b * b;
      // Parallel segments have no single closest pair: s starts at 0 and the steps on t below
      // correct it where needed.
      s = denom > 0 ? std::clamp((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
      t = (b * s + f) / e;
      // The best t lies off the second segment, so it is pinned to that end and s is worked out
      // again for that fixed point. Keeping the old s would overstate the distance.
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, btScalar(0), btScalar(1));
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
      }
    }
  }
  return (p1 + d1 * s - (p2 + d2 * t)).length2();
}

// How far the shape reaches below its centre along the unit direction n (its support).
btScalar reach(const btCollisionShape& s, Kind k, const btTransform& t, const btVector3& n) {
  const btMatrix3x3& m = t.getBasis();
  switch (k) {
    case Kind::Sphere:
      return static_cast<const btSphereShape&>(s).getRadius();
    case Kind::Capsule: {
      auto& c = static_cast<const btCapsuleShape&>(s);
      // The core counts by how far it leans along n, the radius in full: half height 1 and radius
      // 0.5 reach 1.5 upright and 0.5 lying flat.
      return c.getHalfHeight() * std::fabs(n.dot(m.getColumn(c.getUpAxis()))) + c.getRadius();
    }
    case Kind::Box: {
      const btVector3 h = static_cast<const btBoxShape&>(s).getHalfExtentsWithMargin();
      return h.x() * std::fabs(n.dot(m.getColumn(0))) + h.y() * std::fabs(n.dot(m.getColumn(1))) +
             h.z() * std::fabs(n.dot(m.getColumn(2)));
    }
    case Kind::Cylinder: {
      auto& c = static_cast<const btCylinderShape&>(s);
      const int up = c.getUpAxis();
      const btScalar along = std::fabs(n.dot(m.getColumn(up)));
      const btScalar half = c.getHalfExtentsWithMargin()[up];
      // The end disc adds its radius times the sine of the angle between n and the axis. Rounding
      // can push `along` just over 1, and the max keeps the root's argument from going negative.
      return half * along + c.getRadius() * std::sqrt(std::max(btScalar(0), 1 - along * along));
    }
    default:
      return 0;
  }
}

// The plane bounds a solid half-space: a shape wholly below it overlaps too. A sphere of radius
// 0.5 centred 0.4 above the plane reaches 0.1 below it, so the answer is true.
bool planeOverlap(const btStaticPlaneShape& plane, const btTransform& tp, const btCollisionShape& s,
                  Kind k, const btTransform& ts) {
  const btVector3 n = tp.getBasis() * plane.getPlaneNormal();
  const btScalar level = n.dot(tp.getOrigin()) + plane.getPlaneConstant();
  return n.dot(ts.getOrigin()) - reach(s, k, ts, n) <= level;
}

bool sphereBox(const btVector3& c, btScalar r, const btBoxShape& box, const btTransform& tb) {
  // In the box's own frame the nearest point is a clamp per axis. A centre inside the box clamps
  // to itself, giving distance 0. The inverse used here holds for poses without scale.
  const btVector3 local = tb.invXform(c);
  const btVector3 h = box.getHalfExtentsWithMargin();
  const btVector3 nearest(std::clamp(local.x(), -h.x(), h.x()),
                          std::clamp(local.y(), -h.y(), h.y()),
                          std::clamp(local.z(), -h.z(), h.z()));
  return (local - nearest).length2() <= r * r;
}

bool sphereCylinder(const btVector3& c, btScalar r, const btCylinderShape& cyl,
                    const btTransform& tc) {
  btVector3 local = tc.invXform(c);
  const int up = cyl.getUpAxis();
  const btScalar half = cyl.getHalfExtentsWithMargin()[up];
  const btScalar axial = std::clamp(local[up], -half, half);
  // Nearest point of the solid cylinder: the axial part is taken out so that only the radial part
  // is pulled in to the rim, then the clamped axial part is put back.
  btVector3 radial = local;
  radial[up] = 0;
  const btScalar len = radial.length();
  const btScalar radius = cyl.getRadius();
  // Dividing only when len exceeds the radius also keeps a centre on the axis from dividing by
  // zero.
  if (len > radius) radial *= radius / len;
  radial[up] = axial;
  return (local - radial).length2() <= r * r;
}

// Separating axes: the 3 + 3 face normals and the 9 edge cross products.
bool boxBox(const btVector3& ha, const btTransform& ta, const btVector3& hb,
            const btTransform& tb) {
  const btMatrix3x3& ma = ta.getBasis();
  const btMatrix3x3& mb = tb.getBasis();
  btScalar r[3][3], ar[3][3], t[3];
  const btVector3 d = tb.getOrigin() - ta.getOrigin();
  // The offset between centres in A's axes; the tests below work in that frame.
  for (int i = 0; i < 3; ++i) t[i] = d.dot(ma.getColumn(i));
  // B's bounding sphere wholly inside A (a box at rest in a zone): no axis can separate them.
  const btScalar bound = hb.length();
  if (std::fabs(t[0]) + bound <= ha[0] && std::fabs(t[1]) + bound <= ha[1] &&
      std::fabs(t[2]) + bound <= ha[2])
    return true;
  for (int i = 0; i < 3; ++i) {
    const btVector3 ai = ma.getColumn(i);
    for (int j = 0; j < 3; ++j) {
      r[i][j] = ai.dot(mb.getColumn(j));
      ar[i][j] = std::fabs(r[i][j]) + kParallel;
    }
  }
  // A's face normals: the boxes part when the offset exceeds A's half plus B's projected halves.
  // Aligned unit boxes 1.2 apart on X give 1.2 > 0.5 + 0.5, a gap.
  for (int i = 0; i < 3; ++i)
    if (std::fabs(t[i]) > ha[i] + hb[0] * ar[i][0] + hb[1] * ar[i][1] + hb[2] * ar[i][2])
      return false;
  for (int j = 0; j < 3; ++j) {
    // The same offset projected on B's axis j, with the roles of the halves exchanged.
    const btScalar s = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::fabs(s) > ha[0] * ar[0][j] + ha[1] * ar[1][j] + ha[2] * ar[2][j] + hb[j]) return false;
  }
  // Axis i of A crossed with axis j of B. It is not normalised, which is fine because both sides
  // of the comparison scale with its length.
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const btScalar ra = ha[i1] * ar[i2][j] + ha[i2] * ar[i1][j];
      const btScalar rb = hb[j1] * ar[i][j2] + hb[j2] * ar[i][j1];
      if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

// Bullet's GJK on the shapes' cores; the margins make up the rest of their outsides.
bool gjkOverlap(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                const btTransform& tb) {
  if (!a.isConvex() || !b.isConvex()) return true;  // no such collider kind yet: assume overlap
  auto& ca = static_cast<const btConvexShape&>(a);
  auto& cb = static_cast<const btConvexShape&>(b);
  btGjkEpaSolver2::sResults res;
  const btVector3 guess = tb.getOrigin() - ta.getOrigin();
  if (!btGjkEpaSolver2::Distance(&ca, ta, &cb, tb, guess, res)) return true;  // cores overlap
  // Spheres and capsules have their radius as margin, so their cores are a point and a segment.
  return res.distance <= ca.getMargin() + cb.getMargin();
}
}  // namespace

bool shapesOverlap(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                   const btTransform& tb) {
  Kind ka = kindOf(a), kb = kindOf(b);
  const btCollisionShape* sa = &a;
  const btCollisionShape* sb = &b;
  const btTransform* pa = &ta;
  const btTransform* pb = &tb;
  // Kind, shape and pose must swap together. After this ka <= kb, so each mixed pair needs
  // handling in one order only; the answer does not depend on the order.
  if (ka > kb) {
    std::swap(ka, kb);
    std::swap(sa, sb);
    std::swap(pa, pb);
  }
  switch (ka) {
    case Kind::Plane:
      // Two planes never count as overlapping. A plane is not convex to Bullet, so against an
      // unlisted kind gjkOverlap answers true without running GJK.
      if (kb == Kind::Plane || kb == Kind::Other)
        return kb == Kind::Other && gjkOverlap(a, ta, b, tb);
      return planeOverlap(static_cast<const btStaticPlaneShape&>(*sa), *pa, *sb, kb, *pb);
    case Kind::Sphere: {
      const btVector3 c = pa->getOrigin();
      const btScalar r = static_cast<const btSphereShape&>(*sa).getRadius();
      switch (kb) {
        case Kind::Sphere: {
          const btScalar rr = r + static_cast<const btSphereShape&>(*sb).getRadius();
          // Squares on both sides save a root: radii 1 and 2 touch at a squared distance of 9.
          return (pb->getOrigin() - c).length2() <= rr * rr;
        }
        case Kind::Capsule: {
          const Segment s = capsuleSegment(static_cast<const btCapsuleShape&>(*sb), *pb);
          return pointSegmentDistance2(c, s.p, s.q) <= (r + s.radius) * (r + s.radius);
        }
        case Kind::Box:
          return sphereBox(c, r, static_cast<const btBoxShape&>(*sb), *pb);
        case Kind::Cylinder:
          return sphereCylinder(c, r, static_cast<const btCylinderShape&>(*sb), *pb);
        default:
          break;
      }
      break;
    }
    case Kind::Capsule:
      if (kb == Kind::Capsule) {
        const Segment s = capsuleSegment(static_cast<const btCapsuleShape&>(*sa), *pa);
        const Segment o = capsuleSegment(static_cast<const btCapsuleShape&>(*sb), *pb);
        const btScalar rr = s.radius + o.radius;
        return segmentSegmentDistance2(s.p, s.q, o.p, o.q) <= rr * rr;
      }
      // A capsule against a box or cylinder has no closed test here and goes on to GJK, as do box
      // with cylinder and two cylinders.
      break;
    case Kind::Box:
      if (kb == Kind::Box)
        return boxBox(static_cast<const btBoxShape&>(*sa).getHalfExtentsWithMargin(), *pa,
                      static_cast<const btBoxShape&>(*sb).getHalfExtentsWithMargin(), *pb);
      break;
    default:
      break;
  }
  return gjkOverlap(*sa, *pa, *sb, *pb);
}

}  // namespace physics_detail
