#pragma once
// On the hook block: applies the crane's rope length to the rope joint while the hook hangs.
#include "platform/registry.h"
#include "platform/scene.h"

class CraneController;

class HookCrane : public Behaviour {
 public:
  Ref<CraneController> craneControllerScript;

  // limitHook onto the rope joint's linear limit, then Imp. Nothing while stowed (no joint).
  void UpDownHook();
  // The hook's constant force to (0, 0.01, 0).
  void Imp();

  static void describe(TypeInfo<HookCrane>& t);
};
