#pragma once
// Lets code outside physics/ find the world among a scene's systems without seeing Bullet.
class SceneSystem;

bool isPhysicsWorld(const SceneSystem& system);
