/*
 * Passes rays to the current scene's physics world and reports a miss when there is no scene or no
 * world.
 */
#include "platform/physics.h"

#include "engine/physics/PhysicsWorld.h"

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& out,
                      bool hitTriggers) {
  // A miss leaves `out` at its defaults.
  out = RaycastHit{};
  Scene* s = Scene::current();
  PhysicsWorld* w = s ? PhysicsWorld::find(*s) : nullptr;
  return w && w->raycast(origin, direction, maxDistance, out, hitTriggers);
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance) {
  RaycastHit hit;
  return raycast(origin, direction, maxDistance, hit);
}
