#pragma once
// Suspension, tyre grip and spin of one body's wheels for one step. Runs before the world steps
// and changes the body's velocity directly (the springs and tyres as velocity constraints).
#include <LinearMath/btVector3.h>

#include <cstdint>
#include <vector>

class btCollisionObject;
class btCollisionWorld;
class btRigidBody;

namespace physics_detail {
struct BodyState;

class WheelSolver {
 public:
  WheelSolver();
  void solve(BodyState& body, btCollisionWorld& world, const btVector3& gravity, float h);
  // Solves and tyre iterations run so far, for the tests and the bench.
  uint64_t solves() const { return solves_; }
  uint64_t iterations() const { return iterations_; }

 private:
  // One wheel's step, all the iterations read in one place.
  struct Contact {
    btVector3 rel, normal, fwd, side, groundVelocity, spinForward, spinSide;
    // The iterations' terms: the tyre axes over the mass, their levers, the ground's speeds.
    btVector3 fwdOverMass, sideOverMass, leverForward, leverSide;
    float groundForward, groundSide, rOverInertia;
    btVector3 from, to, steeredForward, right;  // the ray and the tyre's axes before the ground
    btRigidBody* groundBody;
    const btCollisionObject* hitObject;  // null: the ray found nothing
    btVector3 hitPoint, hitNormal;
    float hitFraction;
    int hitChild;
    float r, inertia, load, grip, travel;
    float denomNormal, denomForward, denomSide, forwardMass;
    float capForward, capSideways;
    float forwardImpulse, sideImpulse;
    float hubImpulse, hubLow, hubHigh;  // motor plus brake on the axle, and its range
    float omega;
    bool grounded;
  };
  // Every wheel ray of the body against the objects one broadphase query found near them.
  void castRays(btCollisionWorld& world, const btRigidBody& self, const btVector3& lo,
                const btVector3& hi);

  std::vector<Contact> contacts_;  // reused: no allocation per step
  std::vector<btCollisionObject*> near_;
  uint64_t solves_ = 0, iterations_ = 0;
};

}  // namespace physics_detail
