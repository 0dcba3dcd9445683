#pragma once
// One wheel of a drive model: the visible wheel, its physics wheel, its rest pose and spin.
#include "core/Vec3.h"
#include "platform/Ref.h"
#include "platform/physics.h"
#include "platform/scene.h"

struct WheelData {
  Ref<Node> wheelTransform;
  Ref<Wheel> col;
  Vec3 wheelStartPos;  // local position on the first frame
  float rotation = 0;  // spin, degrees, in [0, 360)
};
