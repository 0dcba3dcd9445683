#pragma once
// The game's window on GLFW: an OpenGL 3.3 core context, resizable, windowed or full screen (F11
// switches), vsync, the pointer's lock and visibility, and the first gamepad.
#include <string>

#include "core/Vec2.h"
#include "engine/desktop/GamepadInput.h"
#include "platform/input.h"

struct GLFWwindow;

class DesktopWindow {
 public:
  class Events {
   public:
    virtual ~Events() = default;
    virtual void onKey(Key k, bool down) = 0;
    virtual void onMouseButton(int button, bool down) = 0;
    virtual void onCursor(Vec2 screen) = 0;  // framebuffer pixels, origin bottom-left
    virtual void onScroll(float notches) = 0;
    virtual void onFocus(bool focused) = 0;
  };

  DesktopWindow() = default;
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // False with the reason (no display, no 3.3 core context).
  bool open(int width, int height, bool fullscreen, bool vsync, Events* events, std::string& why);
  GLFWwindow* handle() const { return window_; }
  void toggleFullscreen();
  bool closeRequested() const;
  void poll();
  void swap();
  Vec2 framebufferSize() const;
  Vec2 windowSize() const;
  void setPointer(Input::PointerLock lock, bool visible);
  GamepadState gamepad() const;
  double time() const;

 private:
  static void keyCallback(GLFWwindow* w, int key, int scancode, int action, int mods);
  static void buttonCallback(GLFWwindow* w, int button, int action, int mods);
  static void cursorCallback(GLFWwindow* w, double x, double y);
  static void scrollCallback(GLFWwindow* w, double dx, double dy);
  static void focusCallback(GLFWwindow* w, int focused);

  GLFWwindow* window_ = nullptr;
  Events* events_ = nullptr;
  bool fullscreen_ = false;
  int windowedX_ = 100, windowedY_ = 100, windowedW_ = 1280, windowedH_ = 720;
  int cursorMode_ = 0;
  bool locked_ = false;
  double lockedAtX_ = 0, lockedAtY_ = 0;
  double pressAtX_ = 0, pressAtY_ = 0;  // where the first of the held buttons went down
  int buttonsDown_ = 0;
};
