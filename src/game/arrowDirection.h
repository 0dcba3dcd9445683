#pragma once
// The guidance arrow: points at the cargo, or at the finish target while a pick-up holds it.
#include "core/Instance.h"
#include "platform/registry.h"
#include "platform/scene.h"

// The class name and its field names are the scene files' contract: keep their spelling.
class arrowDirection : public Behaviour, public SingleInstance<arrowDirection> {
 public:
  arrowDirection() : SingleInstance(this) {}

  bool isFinish = false;  // false: the cargo, true: the finish target
  Ref<Node> target;       // what the arrow points at

  void onCreate() override;
  void onFrame() override;

  static void describe(TypeInfo<arrowDirection>& t);

 private:
  bool guiding_ = false;  // has held a target
};
