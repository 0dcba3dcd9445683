#pragma once
// Judges how well a level's job was done, for the stars its win records: one star for the
// finish and one for each rule the scene sets that the play kept. A rule left at 0 (or with no
// nodes) is off, so each level asks only what fits it.
#include <vector>

#include "core/Vec3.h"
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/ui.h"

class StarJudge : public Behaviour {
 public:
  std::vector<Ref<RigidBody>> loads;  // what the job moves: crates, a beam, a trailer
  float parTime = 0;                  // s of game time: won within it (0: no time rule)
  // m/s: no load's velocity may jump by more than this in one physics step; a knock against a
  // wall or the ground, a drop, a swinging load set down or dragged all jump (0: no rule).
  float maxKnock = 0;
  // m/s: part of the same star, no load may move faster than this when the level is won, for a
  // load still falling or swinging as it arrives knocks a moment later; a load taken away by its
  // zone counts with its speed when last seen (0: loads may arrive moving, as a towed trailer).
  float maxSetDownSpeed = 0;
  // Outrigger beams and jacks: each must have moved supportTravel from where it started before
  // any load leaves the ground (none: no rule).
  std::vector<Ref<Node>> supports;
  float supportTravel = 0;  // m
  float liftHeight = 0.3f;  // m: a load this far over where it started has left the ground
  Ref<Text> starsText;      // the success panel's line for the result; may be left out

  // What the play has shown so far, read by the judgement (and by plays).
  float elapsed = 0;         // s
  float worstKnock = 0;      // m/s
  bool lifted = false;       // a load has left the ground
  bool supportsSet = false;  // the supports stood set when the first load left the ground

  void onStart() override;
  void onFrame() override;
  void onPhysicsStep() override;

  // The stars earned by the play so far; shows them on starsText.
  int judge();
  int maxStars() const;

  static void describe(TypeInfo<StarJudge>& t);

 private:
  bool allSupportsSet() const;
  bool arrivedMoving() const;

  std::vector<Vec3> loadStart_;     // world position of each load at the start
  std::vector<Vec3> lastVelocity_;  // each load's velocity after the previous step
  std::vector<bool> seen_;          // lastVelocity_ holds a real value
  std::vector<Vec3> supportStart_;  // local position of each support at the start
};
