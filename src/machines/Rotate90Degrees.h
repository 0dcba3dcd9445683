#pragma once
// Turns a target in quarter turns on a swipe across its own interface element or on Q / E, and
// keeps a camera behind it with damped yaw and height and a smoothed distance.
#include "platform/registry.h"
#include "platform/scene.h"

// The class name and its field names are the scene files' contract: keep their spelling.
class Rotate90Degrees : public Behaviour {
 public:
  static constexpr float kQuarterTurn = 90;  // deg

  float distance = 20;            // behind the target
  float height = 5;               // above the target
  float heightDamping = 2;        // 1/s
  float lookAtHeight = 0;         // above the target's origin
  float rotationSnapTime = 0.3f;  // s
  float distanceSnapTime = 0;     // s; 0 lands in one frame
  Vec3 lookAtVector;
  float usedDistance = 0;
  float wantedRotationAngle = 0, wantedHeight = 0;
  float currentRotationAngle = 0, currentHeight = 0;
  Vec3 wantedPosition;
  float yVelocity = 0, zVelocity = 0;
  Ref<Node> targetObject;
  Ref<Node> _camera;
  float targetAngle = 0;     // deg still to turn
  bool _swipe = false;       // a turn is under way
  float rotationAmount = 1;  // deg per frame (not per second); must divide 90

  void onCreate() override;
  void onFrame() override;
  void onAfterFrame() override;
  void onBeginDrag(const PointerEvent& e) override;
  void onDrag(const PointerEvent&) override {}

  // A step that divides a quarter turn lands on 0; any other swings about it for ever.
  static bool dividesQuarterTurn(float step);

  // One frame's turn step toward the pending angle.
  void Rotate();

  static void describe(TypeInfo<Rotate90Degrees>& t);
};
