/*
 * Sets up OpenGL without a window: create() opens a surfaceless EGL display, makes a 3.3 core
 * context current and builds a framebuffer object with colour and depth to draw into. Handles are
 * stored as they are obtained, so the destructor can clean up after a create() that stopped
 * halfway. They are overwritten without being freed, so call create() once per object.
 */
#include "engine/desktop/OffscreenContext.h"

#include <epoxy/egl.h>

OffscreenContext::~OffscreenContext() {
  if (!display_) return;
  auto dpy = static_cast<EGLDisplay>(display_);
  if (context_) {
    GLuint rbs[] = {color_, depth_};
    glDeleteRenderbuffers(2, rbs);
    glDeleteFramebuffers(1, &fbo_);
    // EGL puts off destroying a context that is still current, so it is let go first. The GL
    // objects go before that, while there is a context to delete them in.
    eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(dpy, static_cast<EGLContext>(context_));
  }
  // The display stays initialised for the process (the next context takes it up again):
  // terminating it unloads Mesa's driver, which leaves a block behind that leak checks report.
}

bool OffscreenContext::create(int width, int height, std::string& why) {
  // These are client extensions, asked for without a display because none exists yet.
  if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless") ||
      !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base")) {
    why = "EGL has no surfaceless platform (Mesa's EGL_MESA_platform_surfaceless)";
    return false;
  }
  EGLDisplay dpy =
      eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, &major, &minor)) {
    why = "the surfaceless EGL display does not initialise";
    return false;
  }
  display_ = dpy;
  // EGL starts out bound to OpenGL ES; without this call the context would not be desktop OpenGL.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    why = "EGL cannot bind desktop OpenGL";
    return false;
  }
  const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // Surfaceless contexts need no config on Mesa, but asking keeps other drivers happy.
  if (!eglChooseConfig(dpy, configAttribs, &config, 1, &count) || count < 1) config = nullptr;
  const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                   3,
                                   EGL_CONTEXT_MINOR_VERSION,
                                   3,
                                   EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                   EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                   EGL_NONE};
  // The config may be null here, which works where EGL allows contexts without a config.
  EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, contextAttribs);
  if (ctx == EGL_NO_CONTEXT) {
    why = "EGL gives no OpenGL 3.3 core context";
    return false;
  }
  context_ = ctx;
  if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
    why = "the surfaceless EGL context cannot be made current";
    return false;
  }
  width_ = width;
  height_ = height;
  glGenFramebuffers(1, &fbo_);
  // Stays bound on return, so drawing lands in it at once. With no surface there is no usable
  // default framebuffer to fall back on.
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glGenRenderbuffers(1, &color_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    why = "the offscreen framebuffer is incomplete";
    return false;
  }
  return true;
}
