#pragma once
// On a piece of cargo: rigs it to the hook block (a weld and a four-leg sling) when the hook is in
// reach of its trigger volume, and unrigs it.
#include <memory>

#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"

class KeyController;

// Its field names are the scene files' contract, odd spellings included: keep them.
class Props : public Behaviour {
 public:
  Ref<KeyController> keyControllerScript;
  Ref<Image> imageHook;           // hint icon while the hook is in reach
  bool cargoCapture_Bool = true;  // true: free, the next key press rigs
  Ref<RigidBody> hookCraneR;      // the hook block's body
  Ref<Node> pointHook;            // carries the sling polyline while rigged
  Ref<Node> pointHookCargo;       // top of the sling, on the hook
  Ref<Node> pointCargo1, pointCargo2, pointCargo3, pointCargo4;  // corners, on the cargo
  std::shared_ptr<Material> matLineRen;
  Ref<Node> butonac;  // rig button shown while the hook is in reach

  static constexpr float kSlingWidth = 0.015f;

  void onFrame() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  void bagla();  // rig
  void kes();    // unrig
  void LineHook();
  void LineHookOf();

  static void describe(TypeInfo<Props>& t);

 private:
  bool onKey = false;          // the hook block is inside the trigger volume
  bool lineHook_Bool = false;  // the sling is drawn every frame
  Ref<FixedJoint> weld_;       // the joint rigging added
};
