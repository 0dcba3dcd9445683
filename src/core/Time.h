#pragma once

// Frame and physics time as components read them. The runtime writes these; gameplay reads
// through Time::deltaTime(), which is the physics step inside a physics step.
struct Time {
  static inline float frameDelta = 0;       // scaled frame time of the current frame
  static inline float unscaledDelta = 0;    // real (or scripted) frame time
  static inline float fixedDelta = 0.02f;   // physics step, game seconds
  static inline float timeScale = 1;
  static inline double gameTime = 0;        // scaled seconds since the scene loaded
  static inline double realTime = 0;
  static inline long frameCount = 0;
  static inline bool inPhysicsStep = false;

  static float deltaTime() { return inPhysicsStep ? fixedDelta : frameDelta; }
  static float fixedDeltaTime() { return fixedDelta; }
};
