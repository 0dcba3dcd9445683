/*
 * Gives each test a data folder named after the process and the test, so parallel runs keep apart.
 * SetUp leaves a scene open for building in pending_, with scene_ as a plain pointer to it. A test
 * adds its nodes, calls start() once to hand the scene to the game, then steps time with frames().
 */
#pragma once
// A Game on a fresh data folder with a scene built in code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/Log.h"
#include "engine/loop/Game.h"
#include "engine/scene/SceneImpl.h"

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("cranesim-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    game_ = std::make_unique<Game>(
        Game::Options{CRANESIM_SOURCE_DIR "/assets", dir_.string(), 0, false});
    Log::clear();
    auto s = std::make_unique<Scene>("test");
    scene_ = s.get();
    setCurrentScene(scene_);
    scene_->impl().beginLoad();
    pending_ = std::move(s);
  }
  void TearDown() override {
    // The game goes first, so that nothing is still using the folder when it is deleted.
    game_.reset();
    std::filesystem::remove_all(dir_);
  }
  // Ends the build: behaviours get onCreate in creation order.
  void start() { game_->adoptScene(std::move(pending_)); }
  void frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) game_->frame(dt);
  }

  std::filesystem::path dir_;
  std::unique_ptr<Game> game_;
  std::unique_ptr<Scene> pending_;
  Scene* scene_ = nullptr;
};
