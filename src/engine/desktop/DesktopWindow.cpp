#include "engine/desktop/DesktopWindow.h"

#include <epoxy/gl.h>
// After epoxy: GLFW must not pull in the system's GL header.
#include <GLFW/glfw3.h>

#include "engine/desktop/GlfwKeys.h"
#include "engine/desktop/MouseTouch.h"

namespace {
DesktopWindow* self(GLFWwindow* w) {
  return static_cast<DesktopWindow*>(glfwGetWindowUserPointer(w));
}
}  // namespace

DesktopWindow::~DesktopWindow() {
  // The window goes (and with it a full-screen video mode); GLFW itself stays up until the
  // process ends, as terminating it unloads the GL driver, which leaves blocks behind that leak
  // checks report.
  if (window_) glfwDestroyWindow(window_);
}

bool DesktopWindow::open(int width, int height, bool fullscreen, bool vsync, Events* events,
                         std::string& why) {
  events_ = events;
  if (!glfwInit()) {
    const char* d = nullptr;
    glfwGetError(&d);
    why = std::string("GLFW cannot start") + (d ? std::string(": ") + d : "");
    return false;
  }
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  windowedW_ = width;
  windowedH_ = height;
  GLFWmonitor* monitor = fullscreen ? glfwGetPrimaryMonitor() : nullptr;
  int w = width, h = height;
  if (monitor) {
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    w = mode->width;
    h = mode->height;
  }
  window_ = glfwCreateWindow(w, h, "cranesim", monitor, nullptr);
  if (!window_) {
    const char* d = nullptr;
    glfwGetError(&d);
    why = std::string("no OpenGL 3.3 core window") + (d ? std::string(": ") + d : "");
    return false;
  }
  fullscreen_ = monitor != nullptr;
  glfwMakeContextCurrent(window_);
  glfwSwapInterval(vsync ? 1 : 0);
  glfwSetWindowUserPointer(window_, this);
  glfwSetKeyCallback(window_, keyCallback);
  glfwSetMouseButtonCallback(window_, buttonCallback);
  glfwSetCursorPosCallback(window_, cursorCallback);
  glfwSetScrollCallback(window_, scrollCallback);
  glfwSetWindowFocusCallback(window_, focusCallback);
  cursorMode_ = GLFW_CURSOR_NORMAL;
  return true;
}

void DesktopWindow::toggleFullscreen() {
  if (!window_) return;
  if (fullscreen_) {
    glfwSetWindowMonitor(window_, nullptr, windowedX_, windowedY_, windowedW_, windowedH_, 0);
  } else {
    GLFWmonitor* m = glfwGetPrimaryMonitor();
    if (!m) return;
    glfwGetWindowPos(window_, &windowedX_, &windowedY_);
    glfwGetWindowSize(window_, &windowedW_, &windowedH_);
    const GLFWvidmode* mode = glfwGetVideoMode(m);
    glfwSetWindowMonitor(window_, m, 0, 0, mode->width, mode->height, mode->refreshRate);
  }
  fullscreen_ = !fullscreen_;
}

bool DesktopWindow::closeRequested() const { return window_ && glfwWindowShouldClose(window_); }
void DesktopWindow::poll() { glfwPollEvents(); }
void DesktopWindow::swap() { glfwSwapBuffers(window_); }
double DesktopWindow::time() const { return glfwGetTime(); }

Vec2 DesktopWindow::framebufferSize() const {
  int w = 0, h = 0;
  glfwGetFramebufferSize(window_, &w, &h);
  return {float(w), float(h)};
}

Vec2 DesktopWindow::windowSize() const {
  int w = 0, h = 0;
  glfwGetWindowSize(window_, &w, &h);
  return {float(w), float(h)};
}

void DesktopWindow::setPointer(Input::PointerLock lock, bool visible) {
  // A lock hides the pointer and, when it ends, puts it back where it began. The pointer keeps
  // moving unseen meanwhile, so what the lock is for (a drag of the view) reads the real movement.
  const bool locked = lock == Input::PointerLock::Locked;
  // A lock for a drag puts the pointer back where the button went down: a slow frame sees the
  // drag only once the pointer has moved on.
  if (locked && !locked_) {
    if (buttonsDown_ > 0) {
      lockedAtX_ = pressAtX_;
      lockedAtY_ = pressAtY_;
    } else {
      glfwGetCursorPos(window_, &lockedAtX_, &lockedAtY_);
    }
  }
  if (!locked && locked_) {
    glfwSetCursorPos(window_, lockedAtX_, lockedAtY_);
    // GLFW reports no move of its own making.
    if (events_)
      events_->onCursor(
          MouseTouch::toScreen(lockedAtX_, lockedAtY_, windowSize(), framebufferSize()));
  }
  locked_ = locked;
  const int mode = locked || !visible ? GLFW_CURSOR_HIDDEN : GLFW_CURSOR_NORMAL;
  if (mode == cursorMode_) return;
  cursorMode_ = mode;
  glfwSetInputMode(window_, GLFW_CURSOR, mode);
}

GamepadState DesktopWindow::gamepad() const {
  GamepadState s;
  for (int j = GLFW_JOYSTICK_1; j <= GLFW_JOYSTICK_LAST; ++j) {
    GLFWgamepadstate g;
    if (!glfwJoystickIsGamepad(j) || !glfwGetGamepadState(j, &g)) continue;
    s.present = true;
    for (size_t i = 0; i < s.buttons.size(); ++i) s.buttons[i] = g.buttons[i] == GLFW_PRESS;
    for (size_t i = 0; i < s.axes.size(); ++i) s.axes[i] = g.axes[i];
    break;
  }
  return s;
}

void DesktopWindow::keyCallback(GLFWwindow* w, int key, int, int action, int) {
  if (action == GLFW_REPEAT) return;
  DesktopWindow* d = self(w);
  Key k = keyFromGlfw(key);
  if (d && d->events_ && k != Key::None) d->events_->onKey(k, action == GLFW_PRESS);
}

void DesktopWindow::buttonCallback(GLFWwindow* w, int button, int action, int) {
  DesktopWindow* d = self(w);
  int b = button == GLFW_MOUSE_BUTTON_LEFT     ? 0
          : button == GLFW_MOUSE_BUTTON_RIGHT  ? 1
          : button == GLFW_MOUSE_BUTTON_MIDDLE ? 2
                                               : -1;
  if (d && b >= 0) {
    if (action == GLFW_PRESS) {
      if (d->buttonsDown_++ == 0) glfwGetCursorPos(w, &d->pressAtX_, &d->pressAtY_);
    } else if (d->buttonsDown_ > 0) {
      --d->buttonsDown_;
    }
  }
  if (d && d->events_ && b >= 0) d->events_->onMouseButton(b, action == GLFW_PRESS);
}

void DesktopWindow::cursorCallback(GLFWwindow* w, double x, double y) {
  DesktopWindow* d = self(w);
  if (d && d->events_)
    d->events_->onCursor(MouseTouch::toScreen(x, y, d->windowSize(), d->framebufferSize()));
}

void DesktopWindow::scrollCallback(GLFWwindow* w, double, double dy) {
  DesktopWindow* d = self(w);
  if (d && d->events_) d->events_->onScroll(float(dy));
}

void DesktopWindow::focusCallback(GLFWwindow* w, int focused) {
  DesktopWindow* d = self(w);
  if (d && d->events_) d->events_->onFocus(focused == GLFW_TRUE);
}
