/*
 * Turns a scene's interface tree and loose overlay shapes into coloured triangles in one queue and
 * draws them with a single shader. A frame runs from begin() through drawScene() and the overlay
 * calls to end(); shapes pile up in the order they are queued, so later ones cover earlier ones.
 * Shapes are built on a Frame, an origin with two side vectors, so they follow an element that is
 * turned on screen. The clip in force is read when the queue is sent, not when a shape is queued,
 * so the queue must be flushed before each clip change.
 */
#include "engine/desktop/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/desktop/IconShapes.h"
#include "engine/scene/SceneImpl.h"
#include "engine/ui/UiSystem.h"
#include "platform/ui.h"

namespace {
// Screen pixels map straight to clip space with the origin bottom-left, so y needs no flip: on a
// screen 800 wide, x = 200 gives 200 / 800 * 2 - 1 = -0.5.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec4 aPosUv;
layout(location = 1) in vec4 aLocal;
layout(location = 2) in vec2 aParams;
layout(location = 3) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vLocal;
out vec2 vParams;
out vec4 vColor;
void main() {
  vUv = aPosUv.zw;
  vLocal = aLocal;
  vParams = aParams;
  vColor = aColor;
  gl_Position = vec4(aPosUv.xy / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The mode is the same at all corners of a triangle, and the tests at 0.5 and 1.5 keep clear of
// rounding. Example for a rectangle of half size 50 x 20 and radius 8: at (50, 0) q is (8, -12),
// so d = 8 - 8 = 0 and the coverage is 0.5; half a pixel further in it is 1.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vLocal;
in vec2 vParams;
in vec4 vColor;
uniform sampler2D uFont;
out vec4 fragColor;
void main() {
  float a = 1.0;
  if (vParams.y < 0.5) {
    // Signed distance to the rounded rectangle, in pixels: one pixel of soft edge.
    vec2 q = abs(vLocal.xy) - vLocal.zw + vec2(vParams.x);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vParams.x;
    a = clamp(0.5 - d, 0.0, 1.0);
  } else if (vParams.y < 1.5) {
    a = texture(uFont, vUv).r;
  }
  fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

constexpr float kModeRect = 0, kModeGlyph = 1, kModeSolid = 2;

float luminance(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
// Scales the alpha the colour already has instead of replacing it: 0.5 with a = 0.8 becomes 0.4.
Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }
// An icon or label that reads on a fill of this colour.
Color contrast(const Color& fill) {
  // Pure green (0.587) counts as light and gets the dark colour, pure red (0.299) gets white.
  return luminance(fill) > 0.55f ? Color{0.1f, 0.11f, 0.13f, 1} : Color{1, 1, 1, 1};
}
}  // namespace

UiRenderer::~UiRenderer() {
  // ready_ is set at the very end of init(), so buffers are deleted only if they were made.
  if (!ready_) return;
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

bool UiRenderer::init(const std::string& fontPath, std::string& error, std::string& why) {
  // A shader failure ends init() before any buffer exists. A font failure only adds to `why`, and
  // the text methods then check font_.loaded() themselves.
  if (!program_.build("interface", kVertex, kFragment, error)) return false;
  if (!font_.load(fontPath, why)) why += "; interface texts are not drawn";
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  // Must be bound before the attribute pointers are set, since each pointer remembers the buffer
  // bound at that moment. The four attributes take 4, 4, 2 and 4 floats in the order of Vertex's
  // fields; reordering those fields breaks the offsets.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, lx)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, radius)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, r)));
  glBindVertexArray(0);
  program_.use();
  // Sets the program in use, hence use() first. Unit 0 is the one flush() binds the atlas to.
  glUniform1i(program_.uniform("uFont"), 0);
  verts_.reserve(8192);
  scissors_.reserve(16);
  canvasOrder_.reserve(8);
  lines_.reserve(32);
  // Icon triangles are built once here; icon() only looks them up and draws nothing for a name
  // that is not in the cache.
  for (const std::string& n : icons::names()) icons::triangles(n, iconCache_[n]);
  ready_ = true;
  return true;
}

void UiRenderer::begin(GLuint targetFbo, int width, int height) {
  target_ = targetFbo;
  // At least one pixel, as the vertex shader divides by the screen size.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  drawCalls_ = 0;
  verts_.clear();
  scissors_.clear();
}

// Draws the queue under the innermost clip and empties it. All GL state it relies on is set here
// again, because other drawing may have run since the last flush.
void UiRenderer::flush() {
  if (verts_.empty() || !ready_) {
    verts_.clear();
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target_);
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha uses GL_ONE for the source so an opaque target stays opaque: a = 0.5 over 1 gives 0.5 +
  // 1 * 0.5 = 1, where the colour's factor would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  if (scissors_.empty()) {
    glDisable(GL_SCISSOR_TEST);
  } else {
    // Four ints per level. The last level is enough, since pushScissor() has already cut it to the
    // levels below.
    const int* s = &scissors_[scissors_.size() - 4];
    glEnable(GL_SCISSOR_TEST);
    glScissor(s[0], s[1], s[2], s[3]);
  }
  program_.use();
  glUniform2f(program_.uniform("uScreen"), float(width_), float(height_));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, font_.texture());
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Capacity counts vertices, not bytes. Growing to twice the need keeps a slowly growing
  // interface from reallocating at each flush.
  if (verts_.size() > capacity_) {
    capacity_ = verts_.size() * 2;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_ * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(verts_.size() * sizeof(Vertex)), verts_.data());
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts_.size()));
  ++drawCalls_;
  verts_.clear();
  glBindVertexArray(0);
  // A scissor left on would also clip later clears and draws of other code.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

void UiRenderer::end() { flush(); }

// The clip is the upright box around the frame, so a turned element clips to its bounding box.
// Edges round outward: 10.4 to 50.2 becomes 10 to 51, a width of 41. Flush before calling, or
// shapes already queued get the new clip.
void UiRenderer::pushScissor(const Frame& f) {
  Vec2 pts[4] = {f.at(0, 0), f.at(1, 0), f.at(1, 1), f.at(0, 1)};
  float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
  for (const Vec2& p : pts) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  int box[4] = {int(std::floor(x0)), int(std::floor(y0)), 0, 0};
  int right = int(std::ceil(x1)), top = int(std::ceil(y1));
  if (!scissors_.empty()) {
    // Inside the clip already in force.
    const int* s = &scissors_[scissors_.size() - 4];
    box[0] = std::max(box[0], s[0]);
    box[1] = std::max(box[1], s[1]);
    right = std::min(right, s[0] + s[2]);
    top = std::min(top, s[1] + s[3]);
  }
  // Clips that do not overlap give size 0, which hides everything; glScissor rejects a negative
  // size.
  box[2] = std::max(0, right - box[0]);
  box[3] = std::max(0, top - box[1]);
  scissors_.insert(scissors_.end(), box, box + 4);
}

// Needs a matching pushScissor(), and a flush first so the queued shapes still get the clip being
// removed.
void UiRenderer::popScissor() { scissors_.resize(scissors_.size() - 4); }

// `fill` cuts the quad from the right but leaves the shape's half size alone. With w = 100 and
// fill = 0.25 the right edge has lx = 25 - 50 = -25 while hx stays 50, so the left corners are
// round and the cut is straight.
void UiRenderer::roundedRect(const Frame& f, Color c, float radius, float fill) {
  if (c.a <= 0 || f.w <= 0 || f.h <= 0) return;
  fill = std::clamp(fill, 0.0f, 1.0f);
  if (fill <= 0) return;
  const float hx = f.w * 0.5f, hy = f.h * 0.5f;
  // At most half the shorter side; a larger radius therefore gives a pill or a circle.
  radius = std::clamp(radius, 0.0f, std::min(hx, hy));
  auto v = [&](float fx, float fy) {
    Vec2 p = f.at(fx, fy);
    return Vertex{p.x, p.y,    0,         0,   fx * f.w - hx, fy * f.h - hy, hx,
                  hy,  radius, kModeRect, c.r, c.g,           c.b,           c.a};
  };
  Vertex a = v(0, 0), b = v(fill, 0), cc = v(fill, 1), d = v(0, 1);
  verts_.insert(verts_.end(), {a, b, cc, a, cc, d});
}

void UiRenderer::solidTri(Vec2 a, Vec2 b, Vec2 c, Color col) {
  auto v = [&](Vec2 p) {
    // The shader takes mode 2 at full coverage, so the atlas and shape fields stay zero.
    return Vertex{p.x, p.y, 0, 0, 0, 0, 0, 0, 0, kModeSolid, col.r, col.g, col.b, col.a};
  };
  verts_.insert(verts_.end(), {v(a), v(b), v(c)});
}

void UiRenderer::rect(Vec2 min, Vec2 max, Color color, float radius) {
  // A max at or below min gives a side of zero or less, which roundedRect() skips.
  Frame f{min, {max.x - min.x, 0}, {0, max.y - min.y}, max.x - min.x, max.y - min.y};
  roundedRect(f, color, radius);
}

// Lays glyphs along ux with uy as up; both are unit vectors, so a turned frame turns its text
// without scaling it.
void UiRenderer::glyphRun(Vec2 origin, Vec2 ux, Vec2 uy, float px, std::string_view s, Color c) {
  if (!font_.loaded()) return;
  float pen = 0;
  FontAtlas::Quad q;
  for (size_t i = 0; i < s.size();) {
    float adv;
    font_.glyph(FontAtlas::decode(s, i), px, pen, q, adv);
    // Advances before the empty-quad test, so a character without ink, such as a space, still
    // moves the pen.
    pen += adv;
    if (q.x1 <= q.x0) continue;
    auto v = [&](float x, float y, float u, float tv) {
      Vec2 p = origin + ux * x + uy * y;
      return Vertex{p.x, p.y, u, tv, 0, 0, 0, 0, 0, kModeGlyph, c.r, c.g, c.b, c.a};
    };
    Vertex a = v(q.x0, q.y0, q.u0, q.v0), b = v(q.x1, q.y0, q.u1, q.v0);
    Vertex cc = v(q.x1, q.y1, q.u1, q.v1), d = v(q.x0, q.y1, q.u0, q.v1);
    verts_.insert(verts_.end(), {a, b, cc, a, cc, d});
  }
}

float UiRenderer::text(Vec2 pen, float pixelSize, Color color, std::string_view s) {
  glyphRun(pen, {1, 0}, {0, 1}, pixelSize, s, color);
  return textWidth(s, pixelSize);
}

float UiRenderer::textWidth(std::string_view s, float pixelSize) const {
  return font_.loaded() ? font_.width(s, pixelSize) : 0;
}

void UiRenderer::frameText(const Frame& f, std::string_view s, float px, int align, Color c) {
  if (!font_.loaded() || s.empty() || px <= 0 || f.w <= 0) return;
  // Lines at '\n', and words wrapped to the rectangle's width.
  lines_.clear();
  size_t start = 0;
  // `<=` lets a text ending in '\n' produce a final empty line.
  while (start <= s.size()) {
    size_t nl = s.find('\n', start);
    if (nl == std::string_view::npos) nl = s.size();
    size_t lineStart = start, lastBreak = std::string_view::npos;
    for (size_t i = start; i <= nl; ++i) {
      if (i < nl && s[i] != ' ') continue;
      // Tested at each space and at the line's end. If "one two" fits but "one two three" does
      // not, the test at byte 13 stores (0, 7) and goes on from byte 8. A single word wider than
      // the frame has no earlier break and runs over. The half pixel absorbs rounding.
      if (font_.width(s.substr(lineStart, i - lineStart), px) > f.w + 0.5f &&
          lastBreak != std::string_view::npos) {
        lines_.emplace_back(lineStart, lastBreak - lineStart);
        lineStart = lastBreak + 1;
      }
      lastBreak = i;
    }
    lines_.emplace_back(lineStart, nl - lineStart);
    start = nl + 1;
  }
  const float lineH = font_.lineHeight(px), asc = font_.ascent(px), desc = font_.descent(px);
  const float total = float(lines_.size() - 1) * lineH + asc - desc;
  const Vec2 ux = f.ax / f.w, uy = f.ay / std::max(f.h, 1e-3f);
  // Centres the block by height, with the descent counted as negative. For h = 100, line height
  // 24, ascent 18, descent -6 and two lines, total is 48 and the baselines are 56 and 32, leaving
  // 26 pixels above and below.
  float baseline = f.h * 0.5f + total * 0.5f - asc;
  for (const auto& [first, len] : lines_) {
    std::string_view line = s.substr(first, len);
    float w = font_.width(line, px);
    float x = align == 0 ? 0 : align == 1 ? (f.w - w) * 0.5f : f.w - w;
    glyphRun(f.origin + ux * x + uy * baseline, ux, uy, px, line, c);
    baseline -= lineH;
  }
}

void UiRenderer::icon(const std::string& name, const Frame& f, Color c) {
  auto it = iconCache_.find(name);
  if (it == iconCache_.end() || f.w <= 0 || f.h <= 0) return;
  // Scaled by the shorter side so icons are not stretched: in a 100 x 50 frame, a coordinate of 1
  // lies 20 pixels from the centre.
  const float half = std::min(f.w, f.h) * 0.4f;
  const Vec2 centre = f.at(0.5f, 0.5f), ux = f.ax / f.w * half, uy = f.ay / f.h * half;
  const std::vector<Vec2>& t = it->second;
  for (size_t i = 0; i + 2 < t.size(); i += 3)
    solidTri(centre + ux * t[i].x + uy * t[i].y, centre + ux * t[i + 1].x + uy * t[i + 1].y,
             centre + ux * t[i + 2].x + uy * t[i + 2].y, c);
}

// Fills `f` only on success, from three corners; the fourth follows from the side vectors. Lengths
// are measured after the conversion to the screen, so w and h are in pixels.
bool UiRenderer::frameOf(const Node& n, UiSystem& ui, Frame& f) const {
  const auto* rt = n.getComponent<RectTransform>();
  const Canvas* canvas = ui.canvasOf(n);
  if (!rt || !canvas) return false;
  Vec2 corners[4];
  rt->worldCorners(corners);  // bottom-left, top-left, top-right, bottom-right
  Vec2 bl = ui.canvasToScreen(*canvas, corners[0]);
  Vec2 tl = ui.canvasToScreen(*canvas, corners[1]);
  Vec2 br = ui.canvasToScreen(*canvas, corners[3]);
  f.origin = bl;
  f.ax = br - bl;
  f.ay = tl - bl;
  f.w = f.ax.length();
  f.h = f.ay.length();
  return true;
}

// The toggle of an element that shows its state as a drawn switch (no checkmark of its own).
const Toggle* UiRenderer::switchOf(const Node& n) {
  const Toggle* t = n.getComponent<Toggle>();
  return t && !t->checkmark && t->isActiveAndEnabled() ? t : nullptr;
}

// The part of a frame between two fractions of its width.
UiRenderer::Frame UiRenderer::part(const Frame& f, float from, float to) {
  // Width 200 from 0.4 to 1 starts 80 pixels along the bottom side and is 120 wide.
  return {f.at(from, 0), f.ax * (to - from), f.ay, f.w * (to - from), f.h};
}

// Paints a node's components in their list order, then its badges, then its children on top. A
// node that has no frame draws nothing itself, but its children are still visited. A node with a
// Canvas ends the walk, as drawScene() starts from the canvases themselves.
void UiRenderer::drawNode(const Node& n, UiSystem& ui, const std::vector<Badge>& badges) {
  if (!n.activeInHierarchy() || n.getComponent<Canvas>()) return;
  Frame f;
  const bool framed = frameOf(n, ui, f);
  const Canvas* canvas = ui.canvasOf(n);
  const float ppu = canvas ? ui.pixelsPerUnit(*canvas) : 1;
  const ScrollRect* scroll = nullptr;
  if (framed) {
    // Remembers the last image's colour so that a badge can stand out from it.
    Color fill{0, 0, 0, 0};
    for (const auto& c : n.components()) {
      if (c->destroyed() || !c->isActiveAndEnabled()) continue;
      Component* comp = c.get();
      if (auto* img = dynamic_cast<Image*>(comp)) {
        fill = img->color;
        roundedRect(f, img->color, img->cornerRadius * ppu, img->fillAmount);
        // A switch drawn on the element takes its right part, the icon the left.
        const Frame at = switchOf(n) ? part(f, 0, 0.45f) : f;
        if (!img->icon.empty()) icon(img->icon, at, withAlpha(contrast(img->color), img->color.a));
      } else if (auto* txt = dynamic_cast<Text*>(comp)) {
        int align = txt->alignment == TextAlignment::Left     ? 0
                    : txt->alignment == TextAlignment::Center ? 1
                                                              : 2;
        frameText(f, txt->text, txt->fontSize * ppu, align, txt->color);
      } else if (auto* tg = switchOf(n); tg && tg == comp) {
        // A switch shows the state of a toggle that has no checkmark of its own.
        const Image* pic = n.getComponent<Image>();
        const Frame sf = pic && !pic->icon.empty() ? part(f, 0.4f, 1) : f;
        // The track is twice as long as high, so r / tw is 0.25 and the knob sits at 0.25 or 0.75.
        // In a 100 x 40 frame tw = 36, th = 18, r = 9 and the knob's centre is 9 or 27 pixels
        // along.
        float tw = std::min(sf.w * 0.6f, sf.h * 0.9f), th = tw * 0.5f, r = th * 0.5f;
        Frame track{sf.at(0.5f, 0.5f) - sf.ax / sf.w * (tw * 0.5f) - sf.ay / sf.h * (th * 0.5f),
                    sf.ax / sf.w * tw, sf.ay / sf.h * th, tw, th};
        roundedRect(track, tg->isOn ? Color{0.2f, 0.72f, 0.35f, 1} : Color{0.45f, 0.47f, 0.5f, 1},
                    r);
        float kx = tg->isOn ? 1 - r / tw : r / tw;
        Vec2 kc = track.at(kx, 0.5f);
        float kr = r * 0.8f;
        Frame knob{kc - sf.ax / sf.w * kr - sf.ay / sf.h * kr, sf.ax / sf.w * (2 * kr),
                   sf.ay / sf.h * (2 * kr), 2 * kr, 2 * kr};
        roundedRect(knob, Color::white(), kr);
      } else if (auto* sl = dynamic_cast<Slider*>(comp); sl && !sl->handle) {
        float v = sl->normalizedValue(), th = std::max(f.h * 0.2f, 2.0f);
        Frame track{f.at(0, 0.5f) - f.ay / f.h * (th * 0.5f), f.ax, f.ay / f.h * th, f.w, th};
        roundedRect(track, Color{0.3f, 0.32f, 0.35f, 0.9f}, th * 0.5f);
        // Same track again, cut at the value, so both left ends match.
        roundedRect(track, Color{0.25f, 0.6f, 0.95f, 1}, th * 0.5f, v);
        float kr = std::min(f.h * 0.45f, 14 * ppu);
        Vec2 kc = f.at(v, 0.5f);
        Frame knob{kc - f.ax / f.w * kr - f.ay / f.h * kr, f.ax / f.w * (2 * kr),
                   f.ay / f.h * (2 * kr), 2 * kr, 2 * kr};
        roundedRect(knob, Color::white(), kr);
      } else if (auto* sr = dynamic_cast<ScrollRect*>(comp)) {
        scroll = sr;
      }
    }
    for (const Badge& b : badges)
      if (b.element == &n && font_.loaded()) {
        float px = std::clamp(f.h * 0.28f, 10.0f, 22.0f);
        float w = font_.width(b.text, px) + px * 0.6f, h = px * 1.25f;
        Vec2 ux = f.ax / f.w, uy = f.ay / f.h;
        // Keeps the badge two pixels off the top and right sides, along the element's own axes.
        Vec2 o = f.at(1, 1) - ux * (w + 2) - uy * (h + 2);
        Color back = fill.a > 0 ? contrast(fill) : Color{0.1f, 0.11f, 0.13f, 1};
        roundedRect({o, ux * w, uy * h, w, h}, withAlpha(back, 0.8f), h * 0.3f);
        glyphRun(o + ux * (px * 0.3f) + uy * (h * 0.5f - px * 0.35f), ux, uy, px, b.text,
                 contrast(back));
      }
  }
  if (scroll) {
    // What is queued so far, this element included, belongs to the outer clip.
    flush();
    pushScissor(f);
  }
  for (const Node* child : n.children()) drawNode(*child, ui, badges);
  if (scroll) {
    // The children must be drawn before their clip goes; the bar below is then queued under the
    // outer one.
    flush();
    popScissor();
    const Node* content = scroll->content.get();
    Frame cf;
    if (content && frameOf(*content, ui, cf) && cf.h > f.h) {
      // A thin bar on the right: its length shows how much is visible, its place where.
      float frac = f.h / cf.h, bw = std::max(3.0f, 4 * ppu);
      // Position 0 puts the bar at the bottom, 1 at the top. A view 200 high on content 800 high
      // has frac = 0.25, so bh = 50 and y runs from 0 to 150.
      float bh = f.h * frac, y = (f.h - bh) * scroll->verticalNormalizedPosition;
      Vec2 ux = f.ax / f.w, uy = f.ay / f.h;
      Frame bar{f.origin + ux * (f.w - bw - 2) + uy * y, ux * bw, uy * bh, bw, bh};
      roundedRect(bar, Color{1, 1, 1, 0.45f}, bw * 0.5f);
    }
  }
}

void UiRenderer::drawScene(Scene& scene, const std::vector<Badge>& badges) {
  UiSystem* ui = scene.impl().findSystem<UiSystem>();
  if (!ui) return;
  // Set before any corner or scale is asked for, as the frames depend on the screen size.
  ui->setScreenSize({float(width_), float(height_)});
  // Lowest sort order first, creation order among equals; an insertion sort needs no buffer.
  canvasOrder_.assign(ui->canvases().begin(), ui->canvases().end());
  for (size_t i = 1; i < canvasOrder_.size(); ++i)
    for (size_t j = i; j > 0 && canvasOrder_[j - 1] && canvasOrder_[j] &&
                       canvasOrder_[j]->sortOrder < canvasOrder_[j - 1]->sortOrder;
         --j)
      std::swap(canvasOrder_[j], canvasOrder_[j - 1]);
  for (Canvas* c : canvasOrder_) {
    if (!c || !c->isActiveAndEnabled()) continue;
    for (const Node* child : c->node().children()) drawNode(*child, *ui, badges);
  }
}
