/*
 * Routes mouse buttons either to the interface, as one touch pointer, or to dragging the view. The
 * left press picks the route through Sink::onInterface, and held_ or dragLeft_ keeps it until the
 * button comes up or release() ends it. UiPointerSink passes the calls on to a UiSystem, or drops
 * them when it has none.
 */
#include "engine/desktop/MouseTouch.h"

#include "engine/ui/UiSystem.h"

Vec2 MouseTouch::toScreen(double x, double y, Vec2 win, Vec2 fb) {
  float sx = win.x > 0 ? fb.x / win.x : 1, sy = win.y > 0 ? fb.y / win.y : 1;
  // With an 800x600 window on a 1600x1200 framebuffer, (100, 50) becomes (200, 1100).
  return {float(x) * sx, fb.y - float(y) * sy};
}

void MouseTouch::button(int button, bool down, Vec2 screen, Sink& sink) {
  last_ = screen;
  if (button == Right) {
    dragRight_ = down;
    return;
  }
  if (button != Left) return;
  if (!down) {
    dragLeft_ = false;
    if (!held_) return;
    held_ = false;
    sink.pointerUp(kPointer, screen);
    return;
  }
  if (held_ || dragLeft_) return;
  // Where the press lands decides, once, what the whole drag is.
  if (sink.onInterface(screen)) {
    held_ = true;
    sink.pointerDown(kPointer, screen);
  } else {
    dragLeft_ = true;
  }
}

void MouseTouch::moved(Vec2 screen, Sink& sink) {
  if (held_ && !(screen == last_)) sink.pointerMove(kPointer, screen);
  last_ = screen;
}

void MouseTouch::release(Sink& sink) {
  dragLeft_ = dragRight_ = false;
  if (!held_) return;
  held_ = false;
  sink.pointerUp(kPointer, last_);
}

bool UiPointerSink::onInterface(Vec2 p) const { return ui_ && ui_->hitTest(p); }
void UiPointerSink::pointerDown(int id, Vec2 p) {
  if (ui_) ui_->pointerDown(id, p);
}
void UiPointerSink::pointerMove(int id, Vec2 p) {
  if (ui_) ui_->pointerMove(id, p);
}
void UiPointerSink::pointerUp(int id, Vec2 p) {
  if (ui_) ui_->pointerUp(id, p);
}
