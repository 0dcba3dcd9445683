#pragma once
// The physics world's record of one wheel: spin, suspension and contact.
#include <cstdint>

#include "platform/physics.h"

namespace physics_detail {
struct BodyState;

struct WheelState {
  Wheel* comp = nullptr;
  uint32_t serial = 0;
  BodyState* owner = nullptr;
  float omega = 0;      // rad/s, positive rolling forward
  float angle = 0;      // rad, spin angle in [0, 2π)
  float extension = 0;  // m, mount centre to wheel centre (scaled), once stepped
  bool stepped = false;
  bool grounded = false;
  // Slip ratios left after the last solve: past the curve's peak the tyre slides.
  float residualForward = 0, residualSideways = 0;
  Vec3 point, normal, forwardDir, sidewaysDir;
  float force = 0, forwardSlip = 0, sidewaysSlip = 0;
  Ref<Collider> ground;
};

}  // namespace physics_detail
