#include "crane/SwayAssist.h"

#include "core/Mathf.h"
#include "core/Time.h"
#include "platform/settings.h"

void SwayAssist::onStart() { on_ = Settings::get().getInt(kSettingKey, 0) == 1; }

void SwayAssist::onPhysicsStep() {
  RigidBody* hook = getComponent<RigidBody>();
  RigidBody* cargo = load.get();
  // The empty hook's own drag already settles it within a swing; more would only make it creep.
  if (!on_ || !hook || !cargo || !ropeTop || hook->isKinematic) {
    tracking_ = false;  // stowed: nothing swings, and the top's last place is stale
    return;
  }
  const Vec3 top = ropeTop->position();
  const float step = Time::fixedDeltaTime();
  // The boom moves with the frames and physics steps at another rate, so a step sees it move
  // zero, one or two frames' worth: the top's velocity is smoothed over a few steps.
  if (tracking_) {
    const Vec3 raw = (top - lastTop_) * (1 / step);
    topVelocity_ = mathf::lerp(topVelocity_, raw, step / kTopSmoothing);
  } else {
    topVelocity_ = {};
  }
  lastTop_ = top;
  tracking_ = true;
  Vec3 relative = hook->velocity - topVelocity_;
  relative.y = 0;  // the rope's own length changes are the hoist's, not a swing
  const Vec3 pull = relative * -damping;
  hook->addForce(pull, ForceMode::Acceleration);
  cargo->addForce(pull, ForceMode::Acceleration);
}

void SwayAssist::describe(TypeInfo<SwayAssist>& t) {
  t.field("ropeTop", &SwayAssist::ropeTop);
  t.field("damping", &SwayAssist::damping).range(0, kMaxDamping);
  t.field("load", &SwayAssist::load).optional();
}

REGISTER_COMPONENT(SwayAssist)
