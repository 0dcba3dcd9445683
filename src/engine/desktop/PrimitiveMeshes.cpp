#include "engine/desktop/PrimitiveMeshes.h"

#include <cmath>

#include "core/Vec3.h"

namespace {
constexpr float kPi = 3.14159265358979f;

class Builder {
 public:
  Builder(PrimitiveMeshes& m, MeshShape s) : m_(m), shape_(s) {
    base_ = m.vertices.size();
    first_ = m.indices.size();
  }
  ~Builder() {
    MeshRange& r = m_.ranges[static_cast<size_t>(shape_)];
    r.baseVertex = static_cast<GLint>(base_);
    r.firstIndex = first_;
    r.indexCount = static_cast<GLsizei>(m_.indices.size() - first_);
  }
  unsigned vertex(Vec3 p, Vec3 n, float side = 0) {
    m_.vertices.push_back({p.x, p.y, p.z, side, n.x, n.y, n.z});
    return static_cast<unsigned>(m_.vertices.size() - base_ - 1);
  }
  // Orders the corners so the triangle faces out along `outward`: OpenGL's front faces wind
  // counter-clockwise on screen, which in our left-handed frame means the algebraic normal
  // points away from the viewer.
  void triangle(unsigned a, unsigned b, unsigned c, Vec3 outward) {
    Vec3 pa = pos(a), pb = pos(b), pc = pos(c);
    if (Vec3::dot(Vec3::cross(pb - pa, pc - pa), outward) > 0) std::swap(b, c);
    m_.indices.insert(m_.indices.end(), {a, b, c});
  }
  void quad(unsigned a, unsigned b, unsigned c, unsigned d, Vec3 outward) {
    triangle(a, b, c, outward);
    triangle(a, c, d, outward);
  }
  Vec3 raw(unsigned i) const {
    const MeshVertex& v = m_.vertices[base_ + i];
    return {v.x, v.y, v.z};
  }
  // Where a vertex sits with the capsule's halves pulled apart (else its body has no area).
  Vec3 pos(unsigned i) const { return raw(i) + Vec3{0, 0.5f * m_.vertices[base_ + i].side, 0}; }

 private:
  PrimitiveMeshes& m_;
  MeshShape shape_;
  size_t base_, first_;
};

void box(PrimitiveMeshes& m) {
  Builder b(m, MeshShape::Box);
  const Vec3 axes[3] = {Vec3::right(), Vec3::up(), Vec3::forward()};
  for (int a = 0; a < 3; ++a)
    for (float sign : {1.0f, -1.0f}) {
      Vec3 n = axes[a] * sign, u = axes[(a + 1) % 3] * 0.5f, v = axes[(a + 2) % 3] * 0.5f;
      Vec3 c = n * 0.5f;
      unsigned i0 = b.vertex(c - u - v, n), i1 = b.vertex(c + u - v, n);
      unsigned i2 = b.vertex(c + u + v, n), i3 = b.vertex(c - u + v, n);
      b.quad(i0, i1, i2, i3, n);
    }
}

void cylinder(PrimitiveMeshes& m) {
  Builder b(m, MeshShape::Cylinder);
  constexpr int kSegments = 24;
  for (float sign : {1.0f, -1.0f}) {
    Vec3 n{0, sign, 0};
    unsigned centre = b.vertex({0, 0.5f * sign, 0}, n);
    for (int i = 0; i <= kSegments; ++i) {
      float a = 2 * kPi * float(i) / kSegments;
      unsigned v = b.vertex({0.5f * std::cos(a), 0.5f * sign, 0.5f * std::sin(a)}, n);
      if (i > 0) b.triangle(centre, v - 1, v, n);
    }
  }
  for (int i = 0; i <= kSegments; ++i) {
    float a = 2 * kPi * float(i) / kSegments;
    Vec3 n{std::cos(a), 0, std::sin(a)};
    unsigned top = b.vertex({0.5f * n.x, 0.5f, 0.5f * n.z}, n);
    unsigned bottom = b.vertex({0.5f * n.x, -0.5f, 0.5f * n.z}, n);
    if (i > 0) b.quad(top - 2, top, bottom, bottom - 2, n);
  }
}

// Rings from the north pole down; the capsule's halves carry side +1 / -1 and meet at a doubled
// equator, so stretching them apart makes the cylindrical middle from the triangles between.
void sphere(PrimitiveMeshes& m, MeshShape shape, bool split) {
  Builder b(m, shape);
  constexpr int kSegments = 24, kRings = 16;
  std::vector<unsigned> prev, cur;
  auto ring = [&](float polar, float side) {
    cur.clear();
    for (int s = 0; s <= kSegments; ++s) {
      float az = 2 * kPi * float(s) / kSegments;
      Vec3 n{std::sin(polar) * std::cos(az), std::cos(polar), std::sin(polar) * std::sin(az)};
      cur.push_back(b.vertex(n * 0.5f, n, side));
    }
  };
  auto stitch = [&] {
    for (int s = 0; s < kSegments; ++s) {
      Vec3 mid = (b.raw(prev[s]) + b.raw(cur[s + 1])) * 0.5f;
      Vec3 out = mid.sqrLength() > 0 ? mid : Vec3::up();
      if (b.raw(prev[s]) == b.raw(prev[s + 1]))  // a pole
        b.triangle(prev[s], cur[s], cur[s + 1], out);
      else if (b.raw(cur[s]) == b.raw(cur[s + 1]))
        b.triangle(prev[s], prev[s + 1], cur[s], out);
      else
        b.quad(prev[s], prev[s + 1], cur[s + 1], cur[s], out);
    }
  };
  for (int r = 0; r <= kRings; ++r) {
    float polar = kPi * float(r) / kRings;
    float side = !split ? 0.0f : (r <= kRings / 2 ? 1.0f : -1.0f);
    ring(polar, side);
    if (r > 0) {
      // The capsule's body: the two copies of the equator, each half's own.
      if (split && r == kRings / 2 + 1) {
        std::vector<unsigned> upper = prev;
        ring(kPi * 0.5f, -1.0f);
        std::vector<unsigned> lowerEquator = cur;
        for (int s = 0; s < kSegments; ++s) {
          Vec3 n = b.raw(upper[s]).normalized();
          b.quad(upper[s], upper[s + 1], lowerEquator[s + 1], lowerEquator[s], n);
        }
        prev = lowerEquator;
        ring(polar, side);
      }
      stitch();
    }
    prev = cur;
  }
}

// A grid, not one quad: what the vertex shader works out (the fog) stays right across a large
// ground.
void plane(PrimitiveMeshes& m) {
  Builder b(m, MeshShape::Plane);
  constexpr int kCells = 16;
  const Vec3 n = Vec3::up();
  for (int z = 0; z <= kCells; ++z)
    for (int x = 0; x <= kCells; ++x) {
      unsigned v = b.vertex({float(x) / kCells - 0.5f, 0, float(z) / kCells - 0.5f}, n);
      if (x > 0 && z > 0) b.quad(v - kCells - 2, v - kCells - 1, v, v - 1, n);
    }
}
}  // namespace

PrimitiveMeshes::PrimitiveMeshes() {
  box(*this);
  cylinder(*this);
  sphere(*this, MeshShape::Sphere, false);
  sphere(*this, MeshShape::Capsule, true);
  plane(*this);
}
