/*
 * Copies a framebuffer's pixels into memory and encodes them as an RGB PNG, dropping alpha on the
 * way.
 */
#include "engine/desktop/Screenshot.h"

#include <stb_image_write.h>

void readPixels(GLuint fbo, int width, int height, Pixels& out) {
  out.width = width;
  out.height = height;
  out.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  if (fbo == 0) glReadBuffer(GL_BACK);
  // Rows come back without padding, whatever alignment was set before, as the buffer is sized for
  // exactly width * height * 4 bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
}

bool writePng(const std::string& path, const Pixels& p) {
  if (p.width <= 0 || p.height <= 0) return false;
  // Opaque RGB: what the screen showed, whatever alpha the drawing left behind.
  std::vector<uint8_t> rgb(p.rgba.size() / 4 * 3);
  for (size_t i = 0, j = 0; i < p.rgba.size(); i += 4, j += 3) {
    rgb[j] = p.rgba[i];
    rgb[j + 1] = p.rgba[i + 1];
    rgb[j + 2] = p.rgba[i + 2];
  }
  // The pixels start with the bottom row. The switch is global to stb and stays on for later
  // writes.
  stbi_flip_vertically_on_write(1);
  return stbi_write_png(path.c_str(), p.width, p.height, 3, rgb.data(), p.width * 3) != 0;
}
