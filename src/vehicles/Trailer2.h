#pragma once
// A trailer body with three hinged covers (left, right, back) that swing open and shut by key.
#include "core/Quat.h"
#include "platform/registry.h"
#include "platform/scene.h"

class KeyController;

// The class name and its field names are the scene files' contract: keep their spelling.
class Trailer2 : public Behaviour {
 public:
  Ref<KeyController> keyControllerScript;
  Ref<Node> cover0;             // left
  Ref<Node> cover1;             // right
  Ref<Node> cover2;             // back
  float angelFB_coverLeft = 0;  // degrees of swing
  float angelFB_coverRight = 0;
  float angelFB_coverBack = 0;
  float smooth = 0.3f;       // swing factor: the covers move min(1, smooth × 10 × dt) of the way
  Quat tRotation_coverLeft;  // target local rotations
  Quat tRotation_coverRight;
  Quat tRotation_coverBack;
  bool a = true;  // closed: the next press opens

  void onCreate() override;
  void onStart() override;
  void onFrame() override;

  static void describe(TypeInfo<Trailer2>& t);

 private:
  bool wired_ = false;
};
