#pragma once
// Draws a scene's interface over the 3D view: images as filled rounded rectangles in their colour
// with their vector icon, texts from the font atlas, toggles, sliders and scroll views, each at
// the layout the interface runtime computes for the current screen. Also draws overlays (help,
// statistics) in plain screen pixels. Everything goes into one vertex buffer; a frame costs one
// draw call per clip change.
#include <epoxy/gl.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Color.h"
#include "core/Vec2.h"
#include "engine/desktop/FontAtlas.h"
#include "engine/desktop/ShaderProgram.h"

class Node;
class Toggle;
class Scene;
class UiSystem;

class UiRenderer {
 public:
  // A short label drawn in the top-right corner of an element (its hotkey).
  struct Badge {
    const Node* element;
    std::string text;
  };

  UiRenderer() = default;
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Needs a current context. A missing font is no failure: texts are then left out (`why` says
  // so).
  bool init(const std::string& fontPath, std::string& error, std::string& why);

  // Starts drawing on `targetFbo` (0 = the window) of this pixel size (origin bottom-left).
  void begin(GLuint targetFbo, int width, int height);
  // Every active canvas of the scene, lowest sort order first.
  void drawScene(Scene& scene, const std::vector<Badge>& badges);
  // Overlay primitives, in screen pixels.
  void rect(Vec2 min, Vec2 max, Color color, float radius = 0);
  // Left end of the baseline at `pen`; returns the width drawn.
  float text(Vec2 pen, float pixelSize, Color color, std::string_view utf8);
  float textWidth(std::string_view utf8, float pixelSize) const;
  // Sends what is still queued.
  void end();

  int drawCalls() const { return drawCalls_; }
  const FontAtlas& font() const { return font_; }

 private:
  struct Vertex {
    float x, y;          // screen pixels
    float u, v;          // font atlas
    float lx, ly;        // pixels from the rectangle's centre, along its sides
    float hx, hy;        // half size in pixels
    float radius, mode;  // mode 0: rounded rectangle, 1: glyph, 2: solid
    float r, g, b, a;
  };
  // An element's rectangle on screen: its corner and side vectors.
  struct Frame {
    Vec2 origin, ax, ay;  // bottom-left; ax along the bottom (full width), ay up the left side
    float w, h;           // side lengths in pixels
    Vec2 at(float fx, float fy) const { return origin + ax * fx + ay * fy; }
  };

  void drawNode(const Node& n, UiSystem& ui, const std::vector<Badge>& badges);
  static const Toggle* switchOf(const Node& n);
  static Frame part(const Frame& f, float from, float to);
  bool frameOf(const Node& n, UiSystem& ui, Frame& f) const;
  void roundedRect(const Frame& f, Color c, float radius, float fill = 1);
  void solidTri(Vec2 a, Vec2 b, Vec2 c, Color col);
  void icon(const std::string& name, const Frame& f, Color c);
  void frameText(const Frame& f, std::string_view text, float pixelSize, int align, Color c);
  void glyphRun(Vec2 origin, Vec2 ax, Vec2 ay, float pixelSize, std::string_view s, Color c);
  void flush();
  void pushScissor(const Frame& f);
  void popScissor();

  ShaderProgram program_;
  FontAtlas font_;
  GLuint vao_ = 0, vbo_ = 0;
  size_t capacity_ = 0;
  std::vector<Vertex> verts_;
  std::vector<int> scissors_;  // x, y, w, h per level
  std::map<std::string, std::vector<Vec2>, std::less<>> iconCache_;
  std::vector<class Canvas*> canvasOrder_;
  std::vector<std::pair<size_t, size_t>> lines_;  // text lines: first byte, length
  int width_ = 1, height_ = 1;
  GLuint target_ = 0;
  int drawCalls_ = 0;
  bool ready_ = false;
};
