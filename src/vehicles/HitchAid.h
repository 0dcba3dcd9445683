#pragma once
// The reversing aid for coupling a trailer: while the trailer stands uncoupled and its kingpin is
// within reach behind the tractor, a read-out says how far back and how far to the side the
// kingpin is from the fifth wheel, and says when the two meet (couple now). The coupling rule
// stays the trailer's own; this only shows its distance.
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/ui.h"

class Trailer;

class HitchAid : public Behaviour {
 public:
  Ref<Trailer> trailer;
  Ref<Node> panel;  // shown while the aid speaks: not this component's own node
  Ref<Text> text;
  float showWithin = 15;  // m between the points
  Color farColor{1, 1, 1, 1};
  Color meetColor{0.3f, 0.95f, 0.4f, 1};

  // The last figures shown: metres between the points, behind the fifth wheel, to its right.
  float distance = 0;
  float behind = 0;
  float side = 0;

  void onStart() override;
  void onFrame() override;

  static void describe(TypeInfo<HitchAid>& t);

 private:
  void show(bool on);
  bool shown_ = true;
  char buffer_[96] = {};
};
