#include "engine/play/TransformsHash.h"

#include <cmath>
#include <cstdio>

#include "platform/physics.h"
#include "platform/scene.h"

namespace {
constexpr uint64_t kOffset = 14695981039346656037ull;
constexpr uint64_t kPrime = 1099511628211ull;

struct Fnv {
  uint64_t h = kOffset;
  void byte(uint8_t b) {
    h ^= b;
    h *= kPrime;
  }
  // Little-endian whatever the host, so the pinned value is the same everywhere.
  void integer(int64_t v) {
    auto u = static_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i) byte(static_cast<uint8_t>(u >> (8 * i)));
  }
  void text(const std::string& s) {
    integer(static_cast<int64_t>(s.size()));
    for (char c : s) byte(static_cast<uint8_t>(c));
  }
};

// Rounding to an integer also folds -0 into 0.
int64_t rounded(float v, double scale) {
  double d = static_cast<double>(v) * scale;
  return std::isfinite(d) ? static_cast<int64_t>(std::llround(d)) : INT64_MIN;
}

void vector(Fnv& f, Vec3 v, double scale) {
  f.integer(rounded(v.x, scale));
  f.integer(rounded(v.y, scale));
  f.integer(rounded(v.z, scale));
}

void hashNode(const Node& n, Fnv& f, int64_t& count) {
  if (n.destroyed() || !n.activeSelf()) return;
  if (const RigidBody* body = n.getComponent<RigidBody>()) {
    ++count;
    f.text(n.name());
    vector(f, n.position(), 1e4);
    // q and -q are the same turn: pick the one with w >= 0, after rounding so a w that rounds to
    // 0 cannot split two builds; with w == 0 the first non-zero part decides.
    Quat r = n.rotation();
    int64_t q[4] = {rounded(r.w, 1e5), rounded(r.x, 1e5), rounded(r.y, 1e5), rounded(r.z, 1e5)};
    int64_t lead = 0;
    for (int64_t c : q)
      if (lead == 0) lead = c;
    if (lead < 0)
      for (int64_t& c : q) c = -c;
    for (int64_t c : q) f.integer(c);
    vector(f, body->velocity, 1e3);
    vector(f, body->angularVelocity, 1e3);
  }
  for (const Node* c : n.children()) hashNode(*c, f, count);
}
}  // namespace

uint64_t transformsHash(const std::vector<Node*>& roots) {
  Fnv f;
  int64_t count = 0;
  for (const Node* r : roots) hashNode(*r, f, count);
  f.integer(count);
  return f.h;
}

uint64_t transformsHash(const Scene& scene) { return transformsHash(scene.roots()); }

std::string transformsHashText(uint64_t hash) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
  return buf;
}

bool parseTransformsHash(std::string_view text, uint64_t& out) {
  if (text.size() != 16) return false;
  uint64_t v = 0;
  for (char c : text) {
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (d < 0) return false;
    v = (v << 4) | static_cast<uint64_t>(d);
  }
  out = v;
  return true;
}
