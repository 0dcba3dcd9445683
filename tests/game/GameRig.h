#pragma once
// A Game with a scene built in code, for the game-flow components: an interface canvas, texts
// and toggles, a GameManager with its panel, bodies and trigger volumes with real physics, and
// key taps. One physics step per frame unless told otherwise.
#include <gtest/gtest.h>

#include <string>

#include "core/Time.h"
#include "engine/GameFixture.h"
#include "engine/storage/SettingsStore.h"
#include "game/GameManager.h"
#include "platform/physics.h"
#include "platform/settings.h"
#include "platform/ui.h"

class GameRig : public GameFixture {
 protected:
  static constexpr float kStep = Time::kPhysicsStep;

  void steps(int n) { frames(n, kStep); }
  // Starts building another scene; start() then replaces the running one (table rows).
  void newScene(const std::string& name = "test") {
    pending_ = std::make_unique<Scene>(name);
    scene_ = pending_.get();
    canvas_ = nullptr;
    setCurrentScene(scene_);
    scene_->impl().beginLoad();
  }

  Node* canvas() {
    if (!canvas_) {
      canvas_ = scene_->createNode("Canvas");
      canvas_->addComponent<Canvas>();
    }
    return canvas_;
  }
  Node* element(const std::string& name, Node* parent = nullptr) {
    Node* n = scene_->createNode(name, parent ? parent : canvas());
    n->setLocalPosition({640, 360, 0});
    n->addComponent<RectTransform>();
    return n;
  }
  Text* text(const std::string& name, Node* parent = nullptr) {
    return element(name, parent)->addComponent<Text>();
  }
  Toggle* toggle(const std::string& name, bool on) {
    auto* t = element(name)->addComponent<Toggle>();
    t->isOn = on;
    return t;
  }

  // A GameManager with a hidden game-over panel and two toggles on (their scene values).
  GameManager* gameManager() {
    Node* panel = element("GameOver");
    panel->setActive(false);
    auto* g = scene_->createNode("Game")->addComponent<GameManager>();
    g->panelGameOver = panel;
    g->txtCollected = text("Collected", panel);
    g->txtMoney = text("Money", panel);
    g->cargo = text("CargoCount");
    g->chkSoundT = toggle("Sound", true);
    g->chkMusicT = toggle("Music", true);
    return g;
  }

  // A body with a box collider; kinematic bodies follow their node.
  RigidBody* body(const std::string& name, const std::string& tag, Vec3 position,
                  bool kinematic = false, Vec3 size = {1, 1, 1}) {
    Node* n = scene_->createNode(name);
    n->setTag(tag);
    n->setPosition(position);
    auto* rb = n->addComponent<RigidBody>();
    rb->isKinematic = kinematic;
    rb->useGravity = !kinematic;
    n->addComponent<BoxCollider>()->size = size;
    return rb;
  }
  BoxCollider* trigger(Node* n, Vec3 size = {3, 2, 3}) {
    auto* box = n->addComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    return box;
  }
  void addGround() { scene_->createNode("Ground")->addComponent<PlaneCollider>(); }

  void tap(Key k) {
    game_->input().setKey(k, true);
    frames(1, kStep);
    game_->input().setKey(k, false);
    frames(1, kStep);
  }

  Settings& settings() { return Settings::get(); }
  // What a fresh store reads back from the settings file now, without the running store's help.
  std::string storedOnDisk(const std::string& key) {
    SettingsStore disk(game_->settings().path());
    return disk.has(key) ? std::to_string(disk.getInt(key, -999)) : "absent";
  }

  Node* canvas_ = nullptr;
};
