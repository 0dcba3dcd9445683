#pragma once
// A node's world pose from one walk up its parents, giving the very numbers its own getters give
// (position(), rotation(), transformPoint(), lossyScale() walk them once each).
#include "platform/scene.h"

namespace physics_detail {

struct NodePose {
  Vec3 point;  // the given local point in the world, or the node's position
  Quat rotation;
  Vec3 scale;  // lossy, as lossyScale()
};

// Deeper than this the getters answer (no scene nests so far).
constexpr int kMaxPoseDepth = 32;

// `local` null: the node's position; else transformPoint(*local).
inline NodePose nodePose(const Node& n, const Vec3* local = nullptr) {
  const Node* chain[kMaxPoseDepth];
  int depth = 0;
  for (const Node* p = &n; p; p = p->parent()) {
    if (depth == kMaxPoseDepth)
      return {local ? n.transformPoint(*local) : n.position(), n.rotation(), n.lossyScale()};
    chain[depth++] = p;
  }
  NodePose pose;
  // Points go up from the node; rotations and scales multiply down from the root.
  int i = 0;
  if (local) {
    pose.point = *local;
  } else {
    pose.point = n.localPosition();
    i = 1;
  }
  for (; i < depth; ++i) {
    const Node& p = *chain[i];
    pose.point = p.localPosition() + p.localRotation() * Vec3::scale(p.localScale(), pose.point);
  }
  pose.rotation = chain[depth - 1]->localRotation();
  pose.scale = chain[depth - 1]->localScale();
  for (int k = depth - 2; k >= 0; --k) {
    pose.rotation = pose.rotation * chain[k]->localRotation();
    pose.scale = Vec3::scale(pose.scale, chain[k]->localScale());
  }
  return pose;
}

}  // namespace physics_detail
