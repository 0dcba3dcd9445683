#pragma once
// Ground, the scene's key record (default layout) and helpers for driving the test vehicles:
// frames of one physics step, keys, and the two driving axes set exactly.
#include "TestCar.h"
#include "core/Time.h"
#include "crane/KeyController.h"
#include "engine/GameFixture.h"

class VehicleRig : public GameFixture {
 protected:
  static constexpr float kStep = Time::kPhysicsStep;

  void SetUp() override {
    GameFixture::SetUp();
    scene_->createNode("Ground")->addComponent<PlaneCollider>();
    keys_ = scene_->createNode("Keys")->addComponent<KeyController>();
  }
  // Frames of exactly one physics step each.
  void steps(int n) { frames(n, kStep); }
  void seconds(float s) { steps(static_cast<int>(s / kStep + 0.5f)); }
  void hold(Key k, bool down = true) { game_->input().setKey(k, down); }
  void tap(Key k, float dt = kStep) {
    hold(k);
    frames(1, dt);
    hold(k, false);
    frames(1, dt);
  }
  void drive(float accel, float steer = 0) {
    game_->input().overrideAxis("Vertical", accel);
    game_->input().overrideAxis("Horizontal", steer);
  }

  KeyController* keys_ = nullptr;
};
