/*
 * Collects input between frames and turns it into the lines of a play script. frame() compares the
 * keys with the previous frame, writes the changes and the gathered movement as steps, then counts
 * the frame, so input must be reported before the frame that uses it. Frames without new steps add
 * up to a single line. text() puts the header before the steps, and save() writes that to disk.
 */
#include "engine/desktop/InputRecorder.h"

#include <cstdio>
#include <fstream>

namespace {
// Nine significant digits give back the same float when the script is read.
std::string num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", double(v));
  return buf;
}

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string keyList(const std::vector<Key>& keys) {
  std::string out = "[";
  for (size_t i = 0; i < keys.size(); ++i)
    out += (i ? ", " : "") + quoted(std::string(keyName(keys[i])));
  return out + "]";
}
}  // namespace

InputRecorder::InputRecorder(std::string scene, uint32_t seed)
    : scene_(std::move(scene)), seed_(seed) {}

void InputRecorder::key(Key k, bool down) {
  if (k == Key::None || k >= Key::Count) return;
  size_t i = static_cast<size_t>(k);
  // Remembers a press that may come up before the next frame, when down_ alone would show nothing.
  // Key repeats and keys already held at the last frame do not count.
  if (down && !down_[i] && !atFrame_[i]) tapped_[i] = true;
  down_[i] = down;
}

void InputRecorder::mouse(float dx, float dy) {
  dx_ += dx;
  dy_ += dy;
}

void InputRecorder::scroll(float notches) { scroll_ += notches; }

void InputRecorder::axis(const std::string& name, std::optional<float> value) {
  pending_.push_back("axis: {" + quoted(name) + ": " + (value ? num(*value) : "null") + "}");
}

void InputRecorder::press(const std::string& path, int pointer) {
  pending_.push_back("press: {element: " + quoted(path) + ", pointer: " + std::to_string(pointer) +
                     "}");
}

void InputRecorder::unpress(const std::string& path, int pointer) {
  pending_.push_back("unpress: {element: " + quoted(path) +
                     ", pointer: " + std::to_string(pointer) + "}");
}

void InputRecorder::step(std::string line) {
  // Frames counted so far ran before this step, so their line must come first.
  flushFrames();
  steps_.push_back(std::move(line));
}

void InputRecorder::flushFrames() {
  if (idleFrames_ > 0) steps_.push_back("frames: " + std::to_string(idleFrames_));
  idleFrames_ = 0;
}

void InputRecorder::frame(float dt) {
  if (!frameTime_) {
    // The first frame time goes into the header; only later changes become steps.
    frameTime_ = dt;
    currentTime_ = dt;
  } else if (dt != currentTime_) {
    step("frame_time: " + num(dt));
    currentTime_ = dt;
  }
  std::vector<Key> hold, release, tap;
  for (size_t i = 1; i < N; ++i) {
    Key k = static_cast<Key>(i);
    if (down_[i] && !atFrame_[i])
      hold.push_back(k);
    else if (!down_[i] && atFrame_[i])
      release.push_back(k);
    else if (!down_[i] && tapped_[i])
      tap.push_back(k);  // down and up again between two frames: one frame down
  }
  atFrame_ = down_;
  tapped_.reset();
  if (!release.empty()) step("release: " + keyList(release));
  if (!hold.empty()) step("hold: " + keyList(hold));
  if (!tap.empty()) step("tap: " + keyList(tap));
  for (std::string& s : pending_) step(std::move(s));
  pending_.clear();
  if (dx_ != 0 || dy_ != 0) step("mouse: {dx: " + num(dx_) + ", dy: " + num(dy_) + "}");
  if (scroll_ != 0) step("scroll: " + num(scroll_));
  dx_ = dy_ = scroll_ = 0;
  // Counted after the steps: three quiet frames, then a key press and its frame, give frames: 3,
  // hold, frames: 1.
  ++idleFrames_;
  ++frames_;
}

std::string InputRecorder::text() const {
  std::string out =
      "# Recorded with cranesim --record; replay with cranesim --headless --play FILE.\n";
  out += "scene: " + quoted(scene_) + "\n";
  out += "seed: " + std::to_string(seed_) + "\n";
  out += "frame_time: " + num(frameTime_.value_or(1.0f / 60)) + "\n";
  out += "steps:\n";
  for (const std::string& s : steps_) out += "  - " + s + "\n";
  // The frames still being counted are printed here without being flushed, so text() can be called
  // in mid-recording and leaves the state alone.
  if (idleFrames_ > 0) out += "  - frames: " + std::to_string(idleFrames_) + "\n";
  if (steps_.empty() && idleFrames_ == 0) out += "  - frames: 0\n";
  return out;
}

bool InputRecorder::save(const std::string& path, std::string& why) const {
  std::ofstream f(path, std::ios::trunc);
  f << text();
  // Flushing before the test brings out errors of buffered writes; a failed open shows in the same
  // test.
  f.flush();
  if (!f) {
    why = "cannot write the recording to " + path;
    return false;
  }
  return true;
}
