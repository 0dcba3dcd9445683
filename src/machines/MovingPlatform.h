#pragma once
// Carries a platform's body back and forth between two markers on the physics step, pausing at
// each end.
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/render.h"
#include "platform/scene.h"

// The class name and its field names are the scene files' contract: keep their spelling.
class MovingPlatform : public Behaviour {
 public:
  Ref<MeshRenderer> platformMesh;  // outline drawing only; unused in the game
  Ref<RigidBody> platform;
  Ref<Node> startPos, endPos;  // world positions count
  float platformSpeed = 0;     // units/s
  float timerDown = 0;         // s: the pause at each end, counted down while waiting
  bool isMoved = false;
  float timerDownConst = 0;  // the configured pause
  Vec3 direction;            // unit, world
  Ref<Node> destination;

  void onCreate() override;
  void onPhysicsStep() override;

  static void describe(TypeInfo<MovingPlatform>& t);

 private:
  void setDestination(Node* marker);
  bool stuck_ = false;  // markers in one place: nothing to carry between
};
