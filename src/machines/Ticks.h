#pragma once
// One more turning joint with its own piston pair and chord, on a rear arm's working sound.
#include "machines/JointSteps.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/scene.h"

class RearArron;

// The class name and its field and method names are the scene files' contract: keep their spelling.
class Ticks : public Behaviour {
 public:
  Ref<Node> Piston1A, Piston2A;  // optional
  Key KeyFOR = Key::None, KeyAB = Key::None, KeyBAK = Key::None;
  float speed = 0;  // deg/s
  float minValue = 0, maxValue = 0;
  Vec3 myRotation;  // runtime
  Ref<Node> target_Ticks;
  joints::RotAxis myRotAxis = joints::RotAxis::XAxis;
  Ref<RearArron> soundR;  // whose working sound it raises

  void onStart() override;
  void onFrame() override;
  void onAfterFrame() override;
  void Ticksup();
  void Ticksdowen();

  static void describe(TypeInfo<Ticks>& t);

 private:
  void turn(float sign);
  bool warnedAxis_ = false;
};
