#pragma once
// What the three vehicle cameras share: the orbit of their node around a centre under the
// pointer, with the pitch clamped, the wheel zoom and the freeze of the gains.
#include "platform/registry.h"
#include "platform/scene.h"

// Its field names are the scene files' contract, odd spellings included: keep them.
class OrbitCamera : public Behaviour {
 public:
  float distance = 6;  // m from the orbit centre
  float x = 0;         // yaw, degrees, unbounded
  float y = 0;         // pitch, degrees
  float xSpeed = 250;  // yaw gain
  float ySpeed = 120;  // pitch gain
  float yMinLi = -30;  // lowest pitch
  float yMaxLi = 85;   // highest pitch

  // Brings an angle past ±360 one turn back, then clamps it to [min, max].
  static float ClampAngle(float angle, float min, float max);

 protected:
  static constexpr float kXSpeed = 250, kYSpeed = 120;

  // Turns by the pointer (a fixed 0.02 per frame) and places the node around `centre`.
  void orbit(const Node& centre);
  // One unit closer or further per frame the wheel turns; unbounded.
  void zoom();
  // Zero gains while frozen, the defaults again after.
  void freeze(bool wentDown, bool wentUp, bool movesPointer);

  template <class T>
  static void describeAngles(TypeInfo<T>& t);
};

template <class T>
void OrbitCamera::describeAngles(TypeInfo<T>& t) {
  t.field("x", &OrbitCamera::x).unit("deg");
  t.field("y", &OrbitCamera::y).unit("deg");
  t.field("xSpeed", &OrbitCamera::xSpeed);
  t.field("ySpeed", &OrbitCamera::ySpeed);
  t.field("yMinLi", &OrbitCamera::yMinLi).unit("deg");
  t.field("yMaxLi", &OrbitCamera::yMaxLi).unit("deg");
}
