#pragma once
// The front loader's bucket joint: a clamped turn with one piston pair, keyboard only, on a rear
// arm's working sound.
#include "machines/JointSteps.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/scene.h"

class RearArron;

// The class name and its field and method names are the scene files' contract: keep their spelling.
class FrontBucket : public Behaviour {
 public:
  Ref<Node> Pis1T, Pis2T;  // optional
  Key KeyFOR = Key::None, KeyAB = Key::None, KeyBAK = Key::None;
  float speed = 0;  // deg/s
  float minValue = 0, maxValue = 0;
  Vec3 myRotation;  // runtime
  Ref<Node> target;
  joints::RotAxis myRotAxis = joints::RotAxis::XAxis;
  Ref<RearArron> soundT;

  void onStart() override;
  void onFrame() override;
  void onAfterFrame() override;
  void Frontbucketfor();
  void Frontbucketrea();

  static void describe(TypeInfo<FrontBucket>& t);

 private:
  void turn(float sign);
  bool warnedAxis_ = false;
};
