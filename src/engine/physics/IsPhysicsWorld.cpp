/*
 * Tells a physics world from other scene systems by runtime type.
 */
#include "engine/physics/IsPhysicsWorld.h"

#include "engine/physics/PhysicsWorld.h"

bool isPhysicsWorld(const SceneSystem& system) {
  return dynamic_cast<const PhysicsWorld*>(&system) != nullptr;
}
