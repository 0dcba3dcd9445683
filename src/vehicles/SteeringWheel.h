#pragma once
// The on-screen steering wheel: a picture a finger turns around its centre, springing back to
// the middle when let go. The car on the same node reads its turned fraction.
//
// Besides the finger: the "Horizontal" axis (steering keys, gamepad stick) turns it at
// keySteerSpeed while no pointer holds it; a held pointer wins. The centre is taken again
// whenever the screen's size changes, so steering stays right after a window resize.
#include "core/Vec2.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/ui.h"

// The class name and its field names are the scene files' contract: keep their spelling.
class SteeringWheel : public Behaviour {
 public:
  static constexpr float kDeadZonePx = 20;  // drags this close to the centre turn nothing

  Ref<Node> UI_Element;  // the wheel picture
  Ref<RectTransform> rectT;
  Vec2 centerPoint;                  // screen pixels
  float maximumSteeringAngle = 200;  // deg either way
  float wheelReleasedSpeed = 200;    // deg/s back toward the centre
  float wheelAngle = 0;              // deg, positive = clockwise
  float wheelPrevAngle = 0;          // deg, pointer angle at the last press or drag
  bool wheelBeingHeld = false;
  float keySteerSpeed = 300;  // deg/s at full "Horizontal" input

  float GetClampedValue() const { return wheelAngle / maximumSteeringAngle; }
  float GetAngle() const { return wheelAngle; }

  void onStart() override;
  void onFrame() override;

  void InitEventsSystem();
  void UpdateRect();
  void PressEvent(const PointerEvent& e);
  void DragEvent(const PointerEvent& e);
  void ReleaseEvent(const PointerEvent& e);

  static void describe(TypeInfo<SteeringWheel>& t);

 private:
  float pointerAngle(Vec2 p) const;
  bool screenChanged();

  Vec2 screenProbe_[2];  // two canvas points on the screen when the centre was last taken
  bool ready_ = false;
};
