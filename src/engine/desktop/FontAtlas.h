#pragma once
// DejaVu Sans baked once into a one-channel texture with stb_truetype: Latin (with Turkish
// letters), arrows and a few symbols. Text is measured and laid out here in pixels.
#include <epoxy/gl.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/Vec2.h"

class FontAtlas {
 public:
  struct Quad {
    float x0, y0, x1, y1;  // pixels, y up, relative to the pen at the baseline
    float u0, v0, u1, v1;
  };

  FontAtlas() = default;
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Reads the font file and uploads the atlas (needs a current context); false with the reason.
  bool load(const std::string& ttfPath, std::string& why);
  bool loaded() const { return texture_ != 0; }
  GLuint texture() const { return texture_; }

  // Width in pixels of one line at a pixel size.
  float width(std::string_view utf8, float pixelSize) const;
  float ascent(float pixelSize) const { return ascent_ * pixelSize / kBakeSize; }
  float descent(float pixelSize) const { return descent_ * pixelSize / kBakeSize; }  // < 0
  float lineHeight(float pixelSize) const { return lineGap_ * pixelSize / kBakeSize; }
  // The glyph of a code point at the pen, and how far the pen moves; false when it has no
  // glyph (then '?' stands in).
  void glyph(unsigned codepoint, float pixelSize, float penX, Quad& q, float& advance) const;

  // The next code point of UTF-8 text; invalid bytes read as '?'.
  static unsigned decode(std::string_view s, size_t& i);

  static constexpr float kBakeSize = 48;

 private:
  struct Range {
    unsigned first, count;
    size_t offset;  // into chars_
  };
  struct Char {
    unsigned short x0, y0, x1, y1;
    float xoff, yoff, xadvance, xoff2, yoff2;
  };
  const Char* find(unsigned cp) const;

  GLuint texture_ = 0;
  int size_ = 1024;
  std::vector<Range> ranges_;
  std::vector<Char> chars_;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
};
