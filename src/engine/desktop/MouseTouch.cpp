#include "engine/desktop/MouseTouch.h"

#include "engine/ui/UiSystem.h"

Vec2 MouseTouch::toScreen(double x, double y, Vec2 win, Vec2 fb) {
  float sx = win.x > 0 ? fb.x / win.x : 1, sy = win.y > 0 ? fb.y / win.y : 1;
  return {float(x) * sx, fb.y - float(y) * sy};
}

void MouseTouch::button(bool down, Vec2 screen, bool pointerLocked, Sink& sink) {
  last_ = screen;
  if (down) {
    // A locked pointer turns the camera; it presses nothing.
    if (held_ || pointerLocked) return;
    held_ = true;
    sink.pointerDown(kPointer, screen);
  } else if (held_) {
    held_ = false;
    sink.pointerUp(kPointer, screen);
  }
}

void MouseTouch::moved(Vec2 screen, Sink& sink) {
  if (held_ && !(screen == last_)) sink.pointerMove(kPointer, screen);
  last_ = screen;
}

void MouseTouch::release(Sink& sink) {
  if (!held_) return;
  held_ = false;
  sink.pointerUp(kPointer, last_);
}

void UiPointerSink::pointerDown(int id, Vec2 p) {
  if (ui_) ui_->pointerDown(id, p);
}
void UiPointerSink::pointerMove(int id, Vec2 p) {
  if (ui_) ui_->pointerMove(id, p);
}
void UiPointerSink::pointerUp(int id, Vec2 p) {
  if (ui_) ui_->pointerUp(id, p);
}
