// A level's pinned hash says "physics changed" and nothing else: a new sound and a moved camera
// leave it as it was, a load moved by a centimetre does not.
#include <gtest/gtest.h>

#include <functional>

#include "../GameFixture.h"
#include "engine/play/TransformsHash.h"
#include "platform/audio.h"

namespace {
class LevelHashTest : public GameFixture {
 protected:
  uint64_t hashAfter(const std::function<void(Scene&)>& change) {
    LoadErrors errors;
    EXPECT_TRUE(game_->loadSceneNow("1", errors)) << (errors.empty() ? "" : errors[0].text());
    Scene& s = *game_->scene();
    change(s);
    frames(120);
    return transformsHash(s);
  }
};
}  // namespace

TEST_F(LevelHashTest, ASoundAndACameraLeaveItAndAMovedLoadDoesNot) {
  const uint64_t base = hashAfter([](Scene&) {});
  const uint64_t dressed = hashAfter([](Scene& s) {
    Node* sound = s.createNode("ExtraSound", s.find("CraneTruck"));
    sound->addComponent<AudioSource>();
    s.find("OrbitCamera")->translate({0, 3, -2}, Space::World);
  });
  EXPECT_EQ(dressed, base);
  const uint64_t moved = hashAfter([](Scene& s) {
    s.find("Cargo")->translate({0.01f, 0, 0}, Space::World);
  });
  EXPECT_NE(moved, base);
}
