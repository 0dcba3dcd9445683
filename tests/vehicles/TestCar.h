#pragma once
// A small four-wheel vehicle built in code for the drive-model, switchboard and trailer tests:
// 1000 kg, wheel base 2.8 m, track 1.6 m, wheels of radius 0.35 on 0.3 m of travel, visible
// wheels 0.35 m up (their rest), the engine on the body and a SoundSus node with its own source.
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "vehicles/CarControllerCrane.h"
#include "vehicles/CarControllerEX.h"
#include "vehicles/CarControllerTruck.h"

struct TestCar {
  static constexpr float kRadius = 0.35f;
  static constexpr float kRestY = 0.35f;  // visible wheels' local height
  Node* node = nullptr;
  RigidBody* body = nullptr;
  Wheel* wheels[4] = {};  // front left, front right, rear left, rear right
  Node* visible[4] = {};
  Node* com = nullptr;
  AudioSource* engine = nullptr;
  AudioSource* sus = nullptr;
};

inline std::shared_ptr<AudioClip> testClip(const char* name) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->samples.assign(4410, 0.0f);
  return c;
}

inline TestCar buildTestCar(Scene& scene, const char* name, Vec3 position) {
  TestCar c;
  c.node = scene.createNode(name);
  c.node->setPosition(position);
  c.body = c.node->addComponent<RigidBody>();
  c.body->mass = 1000;
  auto* box = c.node->addComponent<BoxCollider>();
  box->size = {1.8f, 0.6f, 4};
  box->center = {0, 0.5f, 0};
  const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  const Vec3 mounts[4] = {
      {-0.8f, 0.45f, 1.4f}, {0.8f, 0.45f, 1.4f}, {-0.8f, 0.45f, -1.4f}, {0.8f, 0.45f, -1.4f}};
  for (int i = 0; i < 4; ++i) {
    Node* n = scene.createNode(names[i], c.node);
    n->setLocalPosition(mounts[i]);
    c.wheels[i] = n->addComponent<Wheel>();
    c.wheels[i]->radius = TestCar::kRadius;
    c.visible[i] = scene.createNode(std::string("Vis") + names[i], c.node);
    c.visible[i]->setLocalPosition({mounts[i].x, TestCar::kRestY, mounts[i].z});
  }
  c.com = scene.createNode("Com", c.node);
  c.com->setLocalPosition({0, 0.3f, 0.1f});
  c.engine = c.node->addComponent<AudioSource>();
  c.engine->clip = testClip("engine");
  c.engine->loop = true;
  c.sus = scene.createNode("SoundSus", c.node)->addComponent<AudioSource>();
  return c;
}

// The shared fields of a drive model on the car, with scene-like pitches.
template <class Model>
Model* addDriveModel(TestCar& c) {
  auto* m = c.node->addComponent<Model>();
  m->rg = c.body;
  m->WColForward = {c.wheels[0], c.wheels[1]};
  m->WColBack = {c.wheels[2], c.wheels[3]};
  m->wheelsF = {c.visible[0], c.visible[1]};
  m->wheelsB = {c.visible[2], c.visible[3]};
  m->wheelRadius = TestCar::kRadius;
  m->COM = c.com;
  m->minPitch = 1;
  m->maxPitch = 1.5f;
  m->audioSourceCar = c.engine;
  return m;
}

inline CarControllerTruck* addTruckModel(TestCar& c, KeyController* keys) {
  auto* m = addDriveModel<CarControllerTruck>(c);
  m->keyControllerScript = keys;
  m->SoundSus = &c.sus->node();
  m->horn = testClip("horn");
  m->suspension = testClip("suspension");
  m->suspensionStop = testClip("suspensionStop");
  m->minWheelCol = -0.15f;
  m->maxWheelCol = 0.1f;
  m->speedWheelCol = 0.1f;
  return m;
}

inline CarControllerCrane* addCraneModel(TestCar& c, KeyController* keys) {
  auto* m = addDriveModel<CarControllerCrane>(c);
  m->keyControllerScript = keys;
  m->SoundSus = &c.sus->node();
  m->horn = testClip("horn");
  return m;
}
