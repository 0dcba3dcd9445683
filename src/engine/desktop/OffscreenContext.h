#pragma once
// An OpenGL 3.3 core context with no window and no display server (Mesa's surfaceless EGL
// platform), drawing into a framebuffer object of a fixed size.
#include <epoxy/gl.h>

#include <string>

class OffscreenContext {
 public:
  OffscreenContext() = default;
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  // False with the reason (no EGL, no surfaceless platform, no 3.3 core context).
  bool create(int width, int height, std::string& why);
  GLuint framebuffer() const { return fbo_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void* display_ = nullptr;
  void* context_ = nullptr;
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};
