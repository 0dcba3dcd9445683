#pragma once
// The F3 developer overlay (Dear ImGui): frame time, update, physics and drawing time, draw
// calls, and the object tree with every registered field of the selected node, live.
#include <memory>

class Scene;
struct GLFWwindow;

struct FrameStats {
  double frameMs = 0;    // wall time from one frame to the next
  double updateMs = 0;   // the game's frame (behaviours, physics)
  double physicsMs = 0;  // the physics world's steps within it
  double renderMs = 0;   // building and sending the drawing
  int drawCalls = 0;
  int instances = 0;
  int lights = 0;
};

class DevOverlay {
 public:
  DevOverlay();
  ~DevOverlay();
  DevOverlay(const DevOverlay&) = delete;
  DevOverlay& operator=(const DevOverlay&) = delete;

  // Whether this build has the overlay (Dear ImGui was found).
  static bool available();
  // Starts on the window at first use; false when not available.
  bool start(GLFWwindow* window);
  // Times the scene's physics steps from now on (again for every new scene).
  void watch(Scene* scene);
  // Seconds the physics world stepped since the last call.
  double takePhysicsSeconds();
  void draw(const FrameStats& stats, Scene* scene);
  bool wantsMouse() const;
  bool wantsKeyboard() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};
