#pragma once
// Writes what a player does as a play script (the shared play format): holds, releases and taps
// of keys, presses of interface elements, mouse and wheel movement, axis overrides, with
// `frames:` between them and a `frame_time:` step wherever the frame time changed. Replayed
// headless with --play, it gives the same run.
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/input.h"

class InputRecorder {
 public:
  // `scene` as --play will find it (a build name or a path); the seed the run used.
  InputRecorder(std::string scene, uint32_t seed);

  // What the game was given since the last frame.
  void key(Key k, bool down);
  void mouse(float dx, float dy);
  void scroll(float notches);
  void axis(const std::string& name, std::optional<float> value);
  void press(const std::string& elementPath, int pointer);
  void unpress(const std::string& elementPath, int pointer);
  // The game is about to run a frame of `dt` seconds: what came in since belongs to it.
  void frame(float dt);

  std::string text() const;
  bool save(const std::string& path, std::string& why) const;
  long frames() const { return frames_; }

 private:
  void flushFrames();
  void step(std::string line);

  std::string scene_;
  uint32_t seed_;
  static constexpr size_t N = static_cast<size_t>(Key::Count);
  std::bitset<N> down_, atFrame_, tapped_;
  float dx_ = 0, dy_ = 0, scroll_ = 0;
  std::vector<std::string> pending_;  // steps for the coming frame
  std::vector<std::string> steps_;
  std::optional<float> frameTime_;  // the script's first
  float currentTime_ = 0;
  int idleFrames_ = 0;
  long frames_ = 0;
};
