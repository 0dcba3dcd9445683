#pragma once

// The motion steps every work machine shares. Each is one call of a part's step operation: the
// component passes the rate already multiplied by the frame time (or the physics step).

#include <cmath>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/Mathf.h"
#include "core/Vec3.h"
#include "platform/scene.h"

namespace joints {

// Axis selectors as scenes give them; any other value turns nothing.
enum class RotAxis { XAxis = 0, YAxis = 1, ZAxis = 2 };
// Their names as scene files spell them, by value.
inline const std::vector<std::string> kRotAxisNames = {"XAxis", "YAxis", "ZAxis"};

// The stored angle the selector names, or null for a selector outside 0...2.
inline float* axisAngle(Vec3& angles, int axis) {
  switch (axis) {
    case 0:
      return &angles.x;
    case 1:
      return &angles.y;
    case 2:
      return &angles.z;
    default:
      return nullptr;
  }
}

// Clamped turn: the stored triple's one angle moves by `delta` and is clamped (min tested
// first, the limits never swapped), then the part's local rotation is rewritten from the whole
// triple, so a rotation written from elsewhere does not survive a step.
inline void turnStep(Node& part, Vec3& stored, int axis, float delta, float minValue,
                     float maxValue) {
  if (float* angle = axisAngle(stored, axis)) {
    float next = *angle + delta;
    if (next < minValue)
      next = minValue;
    else if (next > maxValue)
      next = maxValue;
    *angle = next;
  }
  part.setLocalEuler(stored);
}

// A start angle as the scene reports it lies in [0, 360); a joint whose limits lie below 0 (an
// arm lowered by negative angles) reads it signed when that puts it inside them, or the first
// clamped step would jump the joint to a limit.
inline float startAngle(float reported, float minValue, float maxValue) {
  const auto inside = [&](float a) { return a >= minValue && a <= maxValue; };
  return !inside(reported) && inside(reported - 360) ? reported - 360 : reported;
}

// The same for limits a scene may give in either order (gated joints order them each frame).
inline float gatedStartAngle(float reported, float limitA, float limitB) {
  return limitA <= limitB ? startAngle(reported, limitA, limitB)
                          : startAngle(reported, limitB, limitA);
}

// A joint's stored triple at start: its part's local angles, the one on its own axis read signed
// where its limits need it. Nothing when the part is unset.
inline void readStart(const Ref<Node>& part, Vec3& stored, int axis, float minValue,
                      float maxValue) {
  if (!part) return;
  stored = part->localEuler();
  if (float* a = axisAngle(stored, axis)) *a = startAngle(*a, minValue, maxValue);
}

// Straight slide of the part's local position toward `end`, landing on it exactly.
inline void slideStep(Node& part, Vec3 end, float maxStep) {
  part.setLocalPosition(mathf::moveToward(part.localPosition(), end, maxStep));
}

// Gated step: the candidate must lie within the limits (a NaN never does) or the step is
// refused whole; a joint therefore stops short of its limit by up to one step.
inline bool gateAllows(float candidate, float minValue, float maxValue) {
  return candidate >= minValue && candidate <= maxValue;
}

// Stored angle += delta if the gate allows it; says whether it moved.
inline bool gatedStep(float& angle, float delta, float minValue, float maxValue) {
  const float candidate = angle + delta;
  if (!gateAllows(candidate, minValue, maxValue)) return false;
  angle = candidate;
  return true;
}

// Both limit pairs in order before a frame's gated steps.
inline void orderLimits(float& minValue, float& maxValue) {
  if (minValue > maxValue) {
    const float t = minValue;
    minValue = maxValue;
    maxValue = t;
  }
}

// A piston's two halves turned to face each other, each about its own current up; end 2 is
// turned after end 1 (turning does not move it). A pair with an end unset is skipped.
inline void pistonPair(Node* end1, Node* end2) {
  if (!end1 || !end2) return;
  end1->lookAt(end2->position(), end1->up());
  end2->lookAt(end1->position(), end2->up());
}

// A selector outside 0...2 turns nothing (the step still rewrites the rotation); the first such
// step says so once in the log, so a scene or play that set it is found without a flood.
inline void warnBadAxis(int axis, bool& warned, const Node& owner, const char* field) {
  if ((axis >= 0 && axis <= 2) || warned) return;
  warned = true;
  Log::warning(owner.path() + ": " + field + " is " + std::to_string(axis) +
               ", not XAxis, YAxis or ZAxis (0...2): the joint does not turn");
}

}  // namespace joints
