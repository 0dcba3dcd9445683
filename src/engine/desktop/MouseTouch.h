#pragma once
// The mouse as touch pointer 0 of the interface. A press starts where the left button goes down
// (unless the pointer is locked to the camera); while the button is held every move follows the
// pointer, and the press comes up when the button does, wherever the pointer is then, or when
// the window loses the mouse. The interface runtime sends that move and release to the element
// that saw the press.
#include "core/Vec2.h"

class UiSystem;

class MouseTouch {
 public:
  static constexpr int kPointer = 0;

  class Sink {
   public:
    virtual ~Sink() = default;
    virtual void pointerDown(int id, Vec2 screen) = 0;
    virtual void pointerMove(int id, Vec2 screen) = 0;
    virtual void pointerUp(int id, Vec2 screen) = 0;
  };

  // A window point (origin top-left, y down, in window units) in framebuffer pixels with the
  // origin bottom-left and y up, as the interface counts them.
  static Vec2 toScreen(double x, double y, Vec2 windowSize, Vec2 framebufferSize);

  // The left button changed at `screen`.
  void button(bool down, Vec2 screen, bool pointerLocked, Sink& sink);
  void moved(Vec2 screen, Sink& sink);
  // The window lost focus or the mouse: a held press comes up where the pointer was last.
  void release(Sink& sink);
  bool held() const { return held_; }

 private:
  bool held_ = false;
  Vec2 last_;
};

// Sends the pointer to a scene's interface.
class UiPointerSink : public MouseTouch::Sink {
 public:
  explicit UiPointerSink(UiSystem* ui = nullptr) : ui_(ui) {}
  void setTarget(UiSystem* ui) { ui_ = ui; }
  void pointerDown(int id, Vec2 screen) override;
  void pointerMove(int id, Vec2 screen) override;
  void pointerUp(int id, Vec2 screen) override;

 private:
  UiSystem* ui_;
};
