/*
 * Bakes a TrueType font once, at kBakeSize, into a one-channel texture and then answers every text
 * size by scaling the baked numbers. load fills ranges_ and chars_ side by side and uploads the
 * bitmap last. After that, width runs each character through decode, glyph and find, which only
 * read those tables. Until load has run there are no ranges, so glyphs come out empty and widths
 * are 0.
 */
#include "engine/desktop/FontAtlas.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <fstream>
#include <iterator>

namespace {
// Basic Latin, Latin-1, Latin Extended-A (ı ş ğ İ ...), general punctuation, arrows, stars.
const unsigned kRanges[][2] = {{32, 95}, {160, 224}, {0x2010, 0x30}, {0x2190, 0x10}, {0x2605, 2}};
}  // namespace

FontAtlas::~FontAtlas() {
  if (texture_) glDeleteTextures(1, &texture_);
}

// Needs i < s.size(), and moves i on by at least one byte, so a loop over the text ends.
unsigned FontAtlas::decode(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned c = byte(i++);
  if (c < 0x80) return c;
  int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0) return '?';
  // Keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes. C4 B1
  // gives 4, then (4 << 6) | 0x31 = 0x131, the dotless i.
  unsigned cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so the next call starts on it and a plain letter after a
    // cut-off sequence survives.
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return '?';
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return cp;
}

bool FontAtlas::load(const std::string& path, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
  if (ttf.empty()) {
    why = "cannot read the font " + path;
    return false;
  }
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    why = "not a TrueType font: " + path;
    return false;
  }
  int asc, desc, gap;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
  ascent_ = float(asc) * scale;
  descent_ = float(desc) * scale;
  // desc is negative below the baseline, so subtracting it adds to the height.
  lineGap_ = float(asc - desc + gap) * scale;

  std::vector<unsigned char> bitmap(static_cast<size_t>(size_ * size_));
  stbtt_pack_context pc;
  if (!stbtt_PackBegin(&pc, bitmap.data(), size_, size_, 0, 1, nullptr)) {
    why = "cannot pack the font";
    return false;
  }
  stbtt_PackSetOversampling(&pc, 1, 1);
  std::vector<stbtt_packedchar> packed;
  for (const auto& r : kRanges) {
    size_t offset = packed.size();
    packed.resize(offset + r[1]);
    stbtt_PackFontRange(&pc, ttf.data(), 0, kBakeSize, int(r[0]), int(r[1]),
                        packed.data() + offset);
    // The offset ties a range to its slice of chars_, which keeps the order of packed: 'A' (65) is
    // entry 33, and 160 opens the second range at entry 95.
    ranges_.push_back({r[0], r[1], offset});
  }
  stbtt_PackEnd(&pc);
  chars_.reserve(packed.size());
  for (const auto& p : packed)
    chars_.push_back({p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff, p.xadvance, p.xoff2, p.yoff2});

  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Rows are one byte per pixel with no padding, while GL assumes rows aligned to 4 bytes by
  // default.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size_, size_, 0, GL_RED, GL_UNSIGNED_BYTE, bitmap.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

const FontAtlas::Char* FontAtlas::find(unsigned cp) const {
  for (const Range& r : ranges_)
    if (cp >= r.first && cp < r.first + r.count) return &chars_[r.offset + (cp - r.first)];
  return nullptr;
}

void FontAtlas::glyph(unsigned cp, float pixelSize, float penX, Quad& q, float& advance) const {
  const Char* c = find(cp);
  if (!c) c = find('?');
  q = {};
  advance = 0;
  if (!c) return;
  const float s = pixelSize / kBakeSize, inv = 1.0f / float(size_);
  // stb's offsets run y down from the baseline; ours run y up.
  q.x0 = penX + c->xoff * s;
  q.x1 = penX + c->xoff2 * s;
  q.y0 = -c->yoff2 * s;
  q.y1 = -c->yoff * s;
  q.u0 = float(c->x0) * inv;
  q.u1 = float(c->x1) * inv;
  // The bitmap's rows run downward, so the quad's lower edge takes the larger row, y1.
  q.v0 = float(c->y1) * inv;
  q.v1 = float(c->y0) * inv;
  advance = c->xadvance * s;
}

// Sums the advances alone, with no kerning; the quad is thrown away.
float FontAtlas::width(std::string_view s, float pixelSize) const {
  float w = 0;
  Quad q;
  for (size_t i = 0; i < s.size();) {
    float adv;
    glyph(decode(s, i), pixelSize, 0, q, adv);
    w += adv;
  }
  return w;
}
