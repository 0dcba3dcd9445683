#pragma once
// A per-scene runtime service (physics world, interface, audio, ...). The game loop calls these
// at fixed points of every frame; components find theirs through SceneImpl::system<T>().

class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  // Start of the frame, after input was read (pointer events are dispatched here).
  virtual void beginFrame() {}
  // One physics step: after every onPhysicsStep, the world steps here, then trigger hooks.
  virtual void physicsStep(float /*dt*/) {}
  // After every onAfterFrame of the frame (drawing reads the scene after this).
  virtual void endFrame() {}
};
