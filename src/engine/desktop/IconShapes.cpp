/*
 * Draws named flat icons as plain triangle lists. triangles() searches a fixed table for the name,
 * wraps the caller's vector in a Pen and runs the matching draw function, which builds the picture
 * from boxes, strokes, arcs and discs. Those helpers all end in Pen::tri, so the output grows
 * three points at a time. Shapes may overlap, since nothing merges them into one outline. A new
 * icon needs a draw function and a table row, which names() reads too.
 */
#include "engine/desktop/IconShapes.h"

#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979f;

// Holds a reference to the caller's vector and only appends, so the vector must outlive the pen.
// Winding is mixed (boxes run counter-clockwise, the indicator's left triangle clockwise), so
// drawing the result needs face culling off.
class Pen {
 public:
  explicit Pen(std::vector<Vec2>& out) : out_(out) {}
  void tri(Vec2 a, Vec2 b, Vec2 c) { out_.insert(out_.end(), {a, b, c}); }
  // The corners must go round the outline in order: the split runs along a-c, and crossed corners
  // would fold the shape.
  void quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    tri(a, b, c);
    tri(a, c, d);
  }
  void box(float x0, float y0, float x1, float y1) { quad({x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}); }
  // A stroke of width w from a to b.
  void line(Vec2 a, Vec2 b, float w) {
    Vec2 d = b - a;
    float len = d.length();
    if (len <= 0) return;
    // The stroke's normal, half its width long: for d = (3, 4) and w = 1 it is (-0.4, 0.3). A zero
    // length, turned away above, would divide by zero here.
    Vec2 n = Vec2{-d.y, d.x} * (w * 0.5f / len);
    quad(a - n, b - n, b + n, a + n);
  }
  // A band between two radii from angle a0 to a1 (radians, counter-clockwise from +x).
  void arc(Vec2 c, float r0, float r1, float a0, float a1, int segments = 20) {
    // An inner radius of 0 fills the band to a pie slice; half of the triangles then have no area.
    // Neighbouring segments compute their shared edge by the same formula, so no gap opens.
    for (int i = 0; i < segments; ++i) {
      float t0 = a0 + (a1 - a0) * float(i) / float(segments);
      float t1 = a0 + (a1 - a0) * float(i + 1) / float(segments);
      Vec2 d0{std::cos(t0), std::sin(t0)}, d1{std::cos(t1), std::sin(t1)};
      quad(c + d0 * r0, c + d0 * r1, c + d1 * r1, c + d1 * r0);
    }
  }
  void disc(Vec2 c, float r, int segments = 20) {
    for (int i = 0; i < segments; ++i) {
      float t0 = 2 * kPi * float(i) / float(segments),
            t1 = 2 * kPi * float(i + 1) / float(segments);
      tri(c, c + Vec2{std::cos(t0), std::sin(t0)} * r, c + Vec2{std::cos(t1), std::sin(t1)} * r);
    }
  }
  // An arrow along `dir` (a unit vector) centred on the origin.
  void arrow(Vec2 dir) {
    Vec2 side{-dir.y, dir.x};
    // The shaft runs 0.05 past the head's base, so no seam shows between them.
    line(dir * -0.8f, dir * 0.1f, 0.36f);
    tri(dir * 0.85f, dir * 0.05f + side * 0.6f, dir * 0.05f - side * 0.6f);
  }

 private:
  std::vector<Vec2>& out_;
};

void hook(Pen& p) {
  p.arc({0.4f, 0.92f}, 0.1f, 0.22f, 0, 2 * kPi, 16);      // eye
  p.box(0.3f, 0.05f, 0.5f, 0.72f);                        // shank
  // This is the lower half circle; its right end, x 0.3 to 0.5 at y 0.05, meets the foot of the
  // shank.
  p.arc({0, 0.05f}, 0.3f, 0.5f, kPi, 2 * kPi);            // bend
  p.tri({-0.5f, 0.05f}, {-0.3f, 0.05f}, {-0.55f, 0.4f});  // point
}

void headlights(Pen& p) {
  p.arc({-0.25f, 0}, 0, 0.55f, kPi * 0.5f, kPi * 1.5f);  // the lamp's dome, facing left
  p.box(-0.25f, -0.55f, -0.05f, 0.55f);
  // The factor 1.3 fans the beams out: the outer ones go from 0.45 to 0.585, the middle one stays
  // level.
  for (float y : {-0.45f, 0.0f, 0.45f}) p.line({0.15f, y}, {0.85f, y * 1.3f}, 0.14f);
}

void indicator(Pen& p) {
  p.tri({-0.95f, 0}, {-0.2f, 0.55f}, {-0.2f, -0.55f});
  p.tri({0.95f, 0}, {0.2f, -0.55f}, {0.2f, 0.55f});
}

void engine(Pen& p) {
  p.box(-0.55f, -0.45f, 0.5f, 0.35f);  // block
  p.box(-0.25f, 0.35f, 0.2f, 0.55f);   // valve cover
  p.box(-0.5f, 0.55f, 0.45f, 0.68f);   // top
  p.box(-0.85f, -0.2f, -0.55f, 0.1f);  // left mount
  p.box(0.5f, -0.15f, 0.85f, 0.05f);   // right pipe
  p.box(0.72f, -0.45f, 0.85f, 0.3f);
}

void trailer(Pen& p) {
  p.box(-0.6f, -0.25f, 0.9f, 0.55f);     // box
  p.box(-0.95f, -0.12f, -0.6f, -0.02f);  // drawbar
  p.disc({0.1f, -0.42f}, 0.2f);
  p.disc({0.55f, -0.42f}, 0.2f);
}

void pause(Pen& p) {
  p.box(-0.55f, -0.7f, -0.15f, 0.7f);
  p.box(0.15f, -0.7f, 0.55f, 0.7f);
}

void play(Pen& p) { p.tri({-0.45f, -0.7f}, {0.7f, 0}, {-0.45f, 0.7f}); }

void restart(Pen& p) {
  // Runs from 63 to 342 degrees, leaving a gap of 81 degrees on the right.
  p.arc({0, 0}, 0.45f, 0.68f, kPi * 0.35f, kPi * 1.9f, 28);
  Vec2 end{std::cos(kPi * 0.35f), std::sin(kPi * 0.35f)};
  Vec2 tangent{end.y, -end.x};  // clockwise at the open end
  Vec2 base = end * 0.565f;
  p.tri(base + end * 0.38f, base - end * 0.38f, base - tangent * 0.42f);
}

void close(Pen& p) {
  p.line({-0.6f, -0.6f}, {0.6f, 0.6f}, 0.28f);
  p.line({-0.6f, 0.6f}, {0.6f, -0.6f}, 0.28f);
}

void check(Pen& p) {
  p.line({-0.65f, 0}, {-0.2f, -0.5f}, 0.28f);
  p.line({-0.3f, -0.5f}, {0.7f, 0.6f}, 0.28f);
}

void menu(Pen& p) {
  for (float y : {-0.5f, 0.0f, 0.5f}) p.box(-0.7f, y - 0.1f, 0.7f, y + 0.1f);
}

void camera(Pen& p) {
  p.box(-0.8f, -0.45f, 0.8f, 0.4f);
  p.box(-0.3f, 0.4f, 0.3f, 0.6f);
}

void steeringWheel(Pen& p) {
  p.arc({0, 0}, 0.78f, 0.98f, 0, 2 * kPi, 40);   // rim
  p.disc({0, 0}, 0.22f);                         // hub
  p.line({-0.8f, 0.05f}, {0.8f, 0.05f}, 0.16f);  // spokes, left and right
  p.line({0, 0}, {0, -0.8f}, 0.16f);             // and down
  p.box(-0.08f, 0.76f, 0.08f, 1.0f);             // the top mark, to see it turn
}

void pedal(Pen& p) {
  for (float y : {-0.5f, -0.17f, 0.17f, 0.5f}) p.box(-0.6f, y - 0.08f, 0.6f, y + 0.08f);
}

void sound(Pen& p) {
  p.box(-0.8f, -0.25f, -0.45f, 0.25f);  // the speaker's magnet
  p.quad({-0.45f, -0.25f}, {-0.05f, -0.6f}, {-0.05f, 0.6f}, {-0.45f, 0.25f});  // its cone
  p.arc({-0.05f, 0}, 0.3f, 0.42f, -kPi * 0.3f, kPi * 0.3f, 10);                // two waves
  p.arc({-0.05f, 0}, 0.58f, 0.7f, -kPi * 0.3f, kPi * 0.3f, 12);
}

void music(Pen& p) {
  p.disc({-0.4f, -0.5f}, 0.24f);  // two notes on one beam
  p.disc({0.45f, -0.35f}, 0.24f);
  p.box(-0.2f, -0.5f, -0.08f, 0.6f);
  p.box(0.65f, -0.35f, 0.77f, 0.75f);
  p.quad({-0.2f, 0.45f}, {0.77f, 0.6f}, {0.77f, 0.8f}, {-0.2f, 0.65f});
}

// The on-screen controls: a two-by-two pad of buttons.
void controls(Pen& p) {
  // Squares of 0.45 start at -0.55 and 0.1, so they end at -0.1 and 0.55, with a gap of 0.2
  // centred on the origin.
  for (float x : {-0.55f, 0.1f})
    for (float y : {-0.55f, 0.1f}) p.box(x, y, x + 0.45f, y + 0.45f);
}

// The arrow rows use lambdas without captures, which convert to this plain function pointer and
// fix the direction.
struct Entry {
  const char* name;
  void (*draw)(Pen&);
};
const Entry kIcons[] = {
    {"hook", hook},
    {"headlights", headlights},
    {"indicator", indicator},
    {"engine", engine},
    {"trailer", trailer},
    {"arrow",
     [](Pen& p) {
       p.arrow({0, 1});
     }},
    {"arrow-up",
     [](Pen& p) {
       p.arrow({0, 1});
     }},
    {"arrow-down",
     [](Pen& p) {
       p.arrow({0, -1});
     }},
    {"arrow-left",
     [](Pen& p) {
       p.arrow({-1, 0});
     }},
    {"arrow-right",
     [](Pen& p) {
       p.arrow({1, 0});
     }},
    {"pause", pause},
    {"play", play},
    {"restart", restart},
    {"close", close},
    {"check", check},
    {"menu", menu},
    {"camera", camera},
    {"steering-wheel", steeringWheel},
    {"pedal", pedal},
    {"sound", sound},
    {"music", music},
    {"controls", controls},
};
}  // namespace

namespace icons {
const std::vector<std::string>& names() {
  // Built on the first call and kept for the process, so the returned reference stays valid.
  static const std::vector<std::string> all = [] {
    std::vector<std::string> v;
    for (const Entry& e : kIcons) v.push_back(e.name);
    return v;
  }();
  return all;
}

bool triangles(std::string_view name, std::vector<Vec2>& out) {
  for (const Entry& e : kIcons)
    if (name == e.name) {
      // The output is not cleared first, so several icons can be gathered in one list; an unknown
      // name leaves it untouched.
      Pen p(out);
      e.draw(p);
      return true;
    }
  return false;
}
}  // namespace icons
