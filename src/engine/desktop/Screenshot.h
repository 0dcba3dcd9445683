#pragma once
// Reads back what a framebuffer shows and writes it as a PNG.
#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // bottom row first, as OpenGL reads
  // Channel 0..3 of the pixel at (x, y), origin bottom-left.
  uint8_t at(int x, int y, int channel) const {
    return rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4 +
                static_cast<size_t>(channel)];
  }
};

// Reads the colour of `fbo` (0 = the window's back buffer) into `out`, reusing its storage.
void readPixels(GLuint fbo, int width, int height, Pixels& out);
// Top row first in the file; false when it cannot be written.
bool writePng(const std::string& path, const Pixels& pixels);
