#pragma once
// The mouse as a finger on a touch screen. A left press on the interface is touch pointer 0: while
// the button is held every move follows the pointer, and the press comes up when the button does,
// wherever the pointer is then, or when the window loses the mouse; the interface runtime sends
// that move and release to the element that saw the press. A left press anywhere else, or the
// right button anywhere, drags the view instead, as a finger swiping the scene would: only then
// does the pointer's movement reach the camera. So every control can be clicked at any time.
#include "core/Vec2.h"

class UiSystem;

class MouseTouch {
 public:
  static constexpr int kPointer = 0;
  enum Button { Left = 0, Right = 1 };

  class Sink {
   public:
    virtual ~Sink() = default;
    // A press at `screen` would reach an interface element (or be blocked by one).
    virtual bool onInterface(Vec2 screen) const = 0;
    virtual void pointerDown(int id, Vec2 screen) = 0;
    virtual void pointerMove(int id, Vec2 screen) = 0;
    virtual void pointerUp(int id, Vec2 screen) = 0;
  };

  // A window point (origin top-left, y down, in window units) in framebuffer pixels with the
  // origin bottom-left and y up, as the interface counts them.
  static Vec2 toScreen(double x, double y, Vec2 windowSize, Vec2 framebufferSize);

  // A button changed at `screen`; other buttons are not the pointer's.
  void button(int button, bool down, Vec2 screen, Sink& sink);
  void moved(Vec2 screen, Sink& sink);
  // The window lost focus or the mouse: a held press comes up where the pointer was last, and a
  // drag of the view ends.
  void release(Sink& sink);
  // A press on the interface is held.
  bool held() const { return held_; }
  // The view is being dragged: the pointer's movement is the camera's.
  bool dragging() const { return dragLeft_ || dragRight_; }

 private:
  bool held_ = false;
  bool dragLeft_ = false, dragRight_ = false;
  Vec2 last_;
};

// Sends the pointer to a scene's interface.
class UiPointerSink : public MouseTouch::Sink {
 public:
  explicit UiPointerSink(UiSystem* ui = nullptr) : ui_(ui) {}
  void setTarget(UiSystem* ui) { ui_ = ui; }
  bool onInterface(Vec2 screen) const override;
  void pointerDown(int id, Vec2 screen) override;
  void pointerMove(int id, Vec2 screen) override;
  void pointerUp(int id, Vec2 screen) override;

 private:
  UiSystem* ui_;
};
