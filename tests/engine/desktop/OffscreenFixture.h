#pragma once
// The game on a fresh data folder, drawn through Mesa's surfaceless EGL into a 1280x720
// framebuffer. Tests skip when this machine cannot draw that way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/Log.h"
#include "engine/desktop/DesktopView.h"
#include "engine/desktop/OffscreenContext.h"
#include "engine/desktop/Screenshot.h"
#include "engine/loop/Game.h"
#include "engine/scene/SceneImpl.h"

class OffscreenFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 1280, kHeight = 720;

  void SetUp() override {
    context_ = std::make_unique<OffscreenContext>();
    std::string why;
    if (!context_->create(kWidth, kHeight, why)) GTEST_SKIP() << "no surfaceless EGL: " << why;
    std::string error, note;
    ASSERT_TRUE(view_.init(DesktopView::kDefaultFont, error, note)) << error;
    dir_ = std::filesystem::temp_directory_path() /
           ("cranesim-desktop-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    game_ = std::make_unique<Game>(
        Game::Options{CRANESIM_SOURCE_DIR "/assets", dir_.string(), 0, false});
  }
  void TearDown() override {
    game_.reset();
    std::filesystem::remove_all(dir_);
  }

  ::testing::AssertionResult load(const std::string& scene) {
    LoadErrors errors;
    if (game_->loadSceneNow(CRANESIM_SOURCE_DIR "/assets/scenes/" + scene, errors))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (errors.empty() ? scene : errors.front().text());
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) game_->frame(1.0f / 60);
  }
  Node& node(const char* path) {
    Node* n = game_->scene()->find(path);
    EXPECT_NE(n, nullptr) << path;
    return *n;
  }
  // Draws the scene as the game shows it and reads the picture back.
  const Pixels& draw() {
    view_.draw(game_->scene(), context_->framebuffer(), kWidth, kHeight, {});
    readPixels(context_->framebuffer(), kWidth, kHeight, pixels_);
    return pixels_;
  }
  // Where a world point shows in the picture last drawn.
  Vec2 project(Vec3 world) {
    Vec2 p;
    EXPECT_TRUE(view_.renderer().project(world, p));
    return p;
  }
  // Mean of a channel (0..2) or of all three (3) over a square around a pixel.
  double mean(Vec2 at, int radius, int channel = 3) const {
    double sum = 0;
    int n = 0;
    for (int y = int(at.y) - radius; y <= int(at.y) + radius; ++y)
      for (int x = int(at.x) - radius; x <= int(at.x) + radius; ++x) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
        for (int c = 0; c < 3; ++c)
          if (channel == 3 || channel == c) sum += pixels_.at(x, y, c);
        n += channel == 3 ? 3 : 1;
      }
    return n ? sum / n : 0;
  }

  std::unique_ptr<OffscreenContext> context_;
  DesktopView view_;
  std::filesystem::path dir_;
  std::unique_ptr<Game> game_;
  Pixels pixels_;
};
