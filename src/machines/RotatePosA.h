#pragma once
// One rotating joint about a chosen axis, on one chord (both directions may run in one frame)
// and two hold buttons.
#include "machines/JointSteps.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/scene.h"

// The class name and its field names are the scene files' contract: keep their spelling.
class RotatePosA : public Behaviour {
 public:
  static constexpr float kMaxSpeed = 100;  // deg/s, the edited range's top

  Key KeyFOR = Key::None, KeyAB = Key::None, KeyBAK = Key::None;
  float speed = 0;  // deg/s
  float minValue = 0, maxValue = 0;
  Vec3 myRotation;  // local Euler angles of the joint, read at start
  Ref<Node> target;
  bool ucac = false, uckapat = false;  // hold latches
  joints::RotAxis myRotAxis = joints::RotAxis::XAxis;

  void onStart() override;
  void onFrame() override;

  void ucacbuton() { ucac = true; }
  void ucacbutondur() { ucac = false; }
  void uckapatbuton() { uckapat = true; }
  void uckapatbutondur() { uckapat = false; }
  void ucacma() { turn(1); }
  void uckapatma() { turn(-1); }

  static void describe(TypeInfo<RotatePosA>& t);

 private:
  void turn(float sign);
};
