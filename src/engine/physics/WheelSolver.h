#pragma once
// Suspension, tyre grip and spin of one body's wheels for one step. Runs before the world steps
// and changes the body's velocity directly (the springs and tyres as velocity constraints).
#include <LinearMath/btVector3.h>

#include <vector>

class btCollisionWorld;
class btRigidBody;

namespace physics_detail {
struct BodyState;

class WheelSolver {
 public:
  void solve(BodyState& body, btCollisionWorld& world, const btVector3& gravity, float h);

 private:
  struct Contact {
    btVector3 rel, normal, fwd, side, groundVelocity, spinForward, spinSide;
    btRigidBody* groundBody;
    float r, inertia, load, grip;
    float denomNormal, denomForward, denomSide;
    float capForward, capSideways;
    float forwardImpulse, sideImpulse;
    float hubImpulse, hubLow, hubHigh;  // motor plus brake on the axle, and its range
  };
  std::vector<Contact> contacts_;  // reused: no allocation per step
};

}  // namespace physics_detail
