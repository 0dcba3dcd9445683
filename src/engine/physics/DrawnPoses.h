#pragma once
// What the game loop and drawing ask of a scene's physics world, without seeing Bullet: bodies
// are drawn between their last two steps while nodes keep their stepped poses.
#include "core/Quat.h"
#include "core/Vec3.h"

class Node;
class Scene;

class DrawnPoses {
 public:
  // The scene's physics world, or null when nothing in it has physics.
  static DrawnPoses* find(Scene& scene);

  // The frame's clock is `fraction` of a step past the last step (clamped to [0, 1]).
  virtual void setStepFraction(float fraction) = 0;
  // Where a node whose stepped world pose is `position`, `rotation` is drawn now: carried along
  // with the nearest body at or above it, from that body's last stepped pose to the pose
  // `stepFraction` of the way there from the step before.
  virtual void drawnPose(const Node& n, Vec3& position, Quat& rotation) const = 0;
  // A world point that moves with `n`, where it is drawn now.
  virtual Vec3 drawnPoint(const Node& n, Vec3 world) const = 0;

 protected:
  ~DrawnPoses() = default;
};
