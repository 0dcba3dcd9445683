#pragma once
// On the hook block: an operator's assist, off unless the player turns it on in the settings.
// It damps a load's swing the way an operator does by following it: while a cargo is rigged, a
// horizontal acceleration against the hook's velocity relative to the point the rope hangs from,
// on the hook and on the cargo, so the pair slows as one.
#include <string>

#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/scene.h"

class SwayAssist : public Behaviour {
 public:
  // The settings entry the settings panel writes: 1 on, anything else off.
  static constexpr const char* kSettingKey = "assistAntiSway";
  static constexpr float kMaxDamping = 10;  // 1/s; beyond it the hook would lag its own rope

  Ref<Node> ropeTop;     // the rope hangs from here (the boom tip)
  float damping = 0.8f;  // 1/s
  Ref<RigidBody> load;   // set by the rigging while a cargo hangs on the hook

  void onStart() override;
  void onPhysicsStep() override;

  bool isOn() const { return on_; }

  static void describe(TypeInfo<SwayAssist>& t);

 private:
  bool on_ = false;
  bool tracking_ = false;  // the previous step's top position is valid
  Vec3 lastTop_;
  Vec3 topVelocity_;
  static constexpr float kTopSmoothing = 0.1f;  // s
};
