#pragma once
// A Game running a scene built in code, one physics step per frame, with helpers for ground,
// boxes and a four-wheel vehicle.
#include <gtest/gtest.h>

#include <string>

#include "core/Time.h"
#include "engine/GameFixture.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/physics.h"

class PhysicsFixture : public GameFixture {
 protected:
  static constexpr float kStep = Time::kPhysicsStep;

  // Starts building another scene; start() then replaces the running one (table rows).
  void newScene() {
    auto s = std::make_unique<Scene>("test");
    scene_ = s.get();
    setCurrentScene(scene_);
    scene_->impl().beginLoad();
    pending_ = std::move(s);
  }

  PhysicsWorld& world() { return PhysicsWorld::of(*scene_); }

  // Frames of exactly one physics step each.
  void steps(int n) { frames(n, kStep); }
  void seconds(float s) { steps(static_cast<int>(s / kStep + 0.5f)); }

  PlaneCollider* addGround(float friction = 0.6f) {
    auto* p = scene_->createNode("Ground")->addComponent<PlaneCollider>();
    p->friction = friction;
    return p;
  }

  RigidBody* addBox(const std::string& name, Vec3 position, Vec3 size = {1, 1, 1}, float mass = 1,
                    Node* parent = nullptr) {
    Node* n = scene_->createNode(name, parent);
    n->setPosition(position);
    auto* rb = n->addComponent<RigidBody>();
    rb->mass = mass;
    n->addComponent<BoxCollider>()->size = size;
    return rb;
  }

  struct Vehicle {
    RigidBody* body;
    Wheel* wheels[4];  // front left, front right, rear left, rear right
  };

  // 1000 kg, wheel base 2.8 m, track 1.6 m, wheels of radius 0.35 on 0.3 m of travel.
  Vehicle addVehicle(Vec3 position) {
    Vehicle v;
    Node* car = scene_->createNode("Car");
    car->setPosition(position);
    v.body = car->addComponent<RigidBody>();
    v.body->mass = 1000;
    auto* box = car->addComponent<BoxCollider>();
    box->size = {1.8f, 0.6f, 4};
    box->center = {0, 0.3f, 0};
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    const Vec3 mounts[4] = {{-0.8f, 0, 1.4f}, {0.8f, 0, 1.4f}, {-0.8f, 0, -1.4f}, {0.8f, 0, -1.4f}};
    for (int i = 0; i < 4; ++i) {
      Node* n = scene_->createNode(names[i], car);
      n->setLocalPosition(mounts[i]);
      v.wheels[i] = n->addComponent<Wheel>();
      v.wheels[i]->radius = 0.35f;
    }
    return v;
  }

  static float groundRpm(const Wheel& w, float speed) {
    return speed / (2 * 3.14159265f * w.radius) * 60;
  }
};
