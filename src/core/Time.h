#pragma once

// Frame and physics time as components read them. The runtime writes these; gameplay reads
// through Time::deltaTime(), which is the physics step inside a physics step.
struct Time {
  // The one physics step of the game, game seconds: physics, the loop and gameplay all use it.
  static constexpr float kPhysicsStep = 0.02f;

  static inline float frameDelta = 0;     // scaled frame time of the current frame
  static inline float unscaledDelta = 0;  // real (or scripted) frame time
  static inline float timeScale = 1;
  static inline double gameTime = 0;  // scaled seconds since the scene loaded
  static inline double realTime = 0;
  static inline long frameCount = 0;
  static inline bool inPhysicsStep = false;

  static float deltaTime() { return inPhysicsStep ? kPhysicsStep : frameDelta; }
  static float fixedDeltaTime() { return kPhysicsStep; }
};
