#pragma once
// Marker outlines for whoever lays out a forklift; nothing of it runs in the game.
#include "platform/registry.h"
#include "platform/render.h"
#include "platform/scene.h"

// The class name is the scene files' contract: keep its spelling.
class HelpedFork : public Behaviour {
 public:
  Ref<MeshRenderer> forkMesh;  // the shape outlined at the markers
  Ref<Node> pos1, pos2;        // the markers outlined

  static void describe(TypeInfo<HelpedFork>& t);
};
