/*
 * Turns pointer drags, or the steering axis, into one angle, wheelAngle, and draws the picture at
 * that angle in onFrame. onStart finds the RectTransform, hooks up the pointer events and measures
 * the centre; until that has succeeded onFrame does nothing. The pointer handlers change
 * wheelAngle during a drag, and onFrame changes it while wheelBeingHeld is false.
 */
#include "vehicles/SteeringWheel.h"

#include <cmath>

#include "core/Log.h"
#include "core/Mathf.h"
#include "core/Time.h"
#include "platform/input.h"

void SteeringWheel::onStart() {
  rectT = UI_Element->getComponent<RectTransform>();
  if (!rectT) {
    Log::error(node().path() + ": SteeringWheel needs a RectTransform on " + UI_Element->path());
    return;
  }
  InitEventsSystem();
  UpdateRect();
  ready_ = true;
}

void SteeringWheel::InitEventsSystem() {
  EventTrigger* trigger = UI_Element->getComponent<EventTrigger>();
  if (!trigger) trigger = UI_Element->addComponent<EventTrigger>();
  // Each handler looks its wheel up through a Ref on every event, so an event that finds none does
  // nothing.
  Ref<SteeringWheel> self(this);
  trigger->addListener(EventTrigger::EventType::PointerDown, [self](const PointerEvent& e) {
    if (SteeringWheel* w = self.get()) w->PressEvent(e);
  });
  trigger->addListener(EventTrigger::EventType::Drag, [self](const PointerEvent& e) {
    if (SteeringWheel* w = self.get()) w->DragEvent(e);
  });
  trigger->addListener(EventTrigger::EventType::PointerUp, [self](const PointerEvent& e) {
    if (SteeringWheel* w = self.get()) w->ReleaseEvent(e);
  });
}

void SteeringWheel::UpdateRect() {
  Vec2 corners[4];
  rectT->worldCorners(corners);
  const Vec2 b = rectT->worldToScreen(corners[0]);
  const Vec2 t = rectT->worldToScreen(corners[2]);
  centerPoint = {b.x + (t.x - b.x) / 2, t.y - (t.y - b.y) / 2};
  // Where these two fixed points land tells screenChanged of a shift or a scaling; one point alone
  // would miss a scaling about itself.
  screenProbe_[0] = rectT->worldToScreen({0, 0});
  screenProbe_[1] = rectT->worldToScreen({1000, 1000});
}

bool SteeringWheel::screenChanged() {
  return !(rectT->worldToScreen({0, 0}) == screenProbe_[0] &&
           rectT->worldToScreen({1000, 1000}) == screenProbe_[1]);
}

float SteeringWheel::pointerAngle(Vec2 p) const {
  const Vec2 d = p - centerPoint;
  const float len = d.length();
  // There is no direction at the centre itself, and len would divide by zero.
  if (len < 1e-6f) return 0;
  // Unsigned, from 0 (straight up) to 180 on either side, so DragEvent has to look at the side.
  // The clamp keeps a rounding error out of acos, which would give NaN.
  return std::acos(mathf::clamp(d.y / len, -1.0f, 1.0f)) * mathf::kRad2Deg;
}

void SteeringWheel::PressEvent(const PointerEvent& e) {
  wheelBeingHeld = true;
  wheelPrevAngle = pointerAngle(e.position);
  Log::info("tach");
}

void SteeringWheel::DragEvent(const PointerEvent& e) {
  const Vec2 p = e.position;
  const float a = pointerAngle(p);
  if ((p - centerPoint).length() > kDeadZonePx) {
    const float d = a - wheelPrevAngle;
    // Right of the centre a growing angle is clockwise, left of it anticlockwise: top (0) to far
    // right (90) adds 90, top to far left takes 90 away.
    if (p.x > centerPoint.x)
      wheelAngle += d;
    else
      wheelAngle -= d;
  }
  wheelAngle = mathf::clamp(wheelAngle, -maximumSteeringAngle, maximumSteeringAngle);
  // Taken even in the dead zone or at the stop, so the next drag counts only its own movement.
  wheelPrevAngle = a;
}

void SteeringWheel::ReleaseEvent(const PointerEvent& e) {
  DragEvent(e);
  wheelBeingHeld = false;
}

void SteeringWheel::onFrame() {
  if (!ready_) return;
  if (screenChanged()) UpdateRect();
  const float dt = Time::deltaTime();
  const float keys = Input::get().axis("Horizontal");
  if (!wheelBeingHeld && keys != 0) {
    wheelAngle = mathf::clamp(wheelAngle + keys * keySteerSpeed * dt, -maximumSteeringAngle,
                              maximumSteeringAngle);
  } else if (!wheelBeingHeld && std::fabs(wheelAngle) > 1e-6f) {
    const float s = wheelReleasedSpeed * dt;
    // A step longer than what is left lands on zero instead of swinging past: at 4 degrees a
    // frame, 10 goes to 6, 2, 0.
    if (std::fabs(s) > std::fabs(wheelAngle))
      wheelAngle = 0;
    else if (wheelAngle > 0)
      wheelAngle -= s;
    else
      wheelAngle += s;
  }
  UI_Element->setLocalEuler({0, 0, -wheelAngle});
}

void SteeringWheel::describe(TypeInfo<SteeringWheel>& t) {
  using S = SteeringWheel;
  t.field("UI_Element", &S::UI_Element);
  // onStart fills this in itself.
  t.field("rectT", &S::rectT).optional();
  t.field("centerPoint", &S::centerPoint).unit("px").readAs([](S& s) {
    return Value{Vec3{s.centerPoint.x, s.centerPoint.y, 0}};
  });
  // GetClampedValue divides by it.
  t.field("maximumSteeringAngle", &S::maximumSteeringAngle).unit("deg").range(0.01f, 3600);
  t.field("wheelReleasedSpeed", &S::wheelReleasedSpeed).unit("deg/s");
  t.field("wheelAngle", &S::wheelAngle).unit("deg");
  t.field("wheelPrevAngle", &S::wheelPrevAngle).unit("deg");
  t.field("wheelBeingHeld", &S::wheelBeingHeld);
  t.field("keySteerSpeed", &S::keySteerSpeed).unit("deg/s");
  t.property("GetClampedValue", [](S& s) { return Value{double(s.GetClampedValue())}; });
  t.property("GetAngle", [](S& s) { return Value{double(s.GetAngle())}; });
  t.method("InitEventsSystem", &S::InitEventsSystem);
  t.method("UpdateRect", &S::UpdateRect);
}

REGISTER_COMPONENT(SteeringWheel)
