#include "crane/MotionSound.h"

#include <cmath>

#include "core/Log.h"
#include "core/Mathf.h"
#include "core/Time.h"

namespace {
// Well below the slowest motion's step in a frame (jacks at 0.3 m/s), well above float noise.
constexpr float kMoveEpsilon = 1e-5f;
constexpr float kTurnEpsilon = 1e-6f;  // per quaternion component, about 1e-4 degrees

bool differs(Vec3 a, Vec3 b) {
  return std::fabs(a.x - b.x) > kMoveEpsilon || std::fabs(a.y - b.y) > kMoveEpsilon ||
         std::fabs(a.z - b.z) > kMoveEpsilon;
}
bool differs(Quat a, Quat b) {
  return std::fabs(a.x - b.x) > kTurnEpsilon || std::fabs(a.y - b.y) > kTurnEpsilon ||
         std::fabs(a.z - b.z) > kTurnEpsilon || std::fabs(a.w - b.w) > kTurnEpsilon;
}
}  // namespace

void MotionSound::onStart() { snapshot(); }

void MotionSound::snapshot() {
  last_.resize(watched.size());
  for (size_t i = 0; i < watched.size(); ++i) {
    if (Node* n = watched[i].get()) last_[i] = {n->localPosition(), n->localRotation()};
  }
}

bool MotionSound::anyMoved() {
  bool moved = false;
  for (size_t i = 0; i < watched.size(); ++i) {
    Node* n = watched[i].get();
    if (!n) continue;
    Pose now{n->localPosition(), n->localRotation()};
    // Every pose is brought up to date, so a motion is always measured against one frame ago.
    if (differs(now.position, last_[i].position) || differs(now.rotation, last_[i].rotation))
      moved = true;
    last_[i] = now;
  }
  return moved;
}

void MotionSound::onAfterFrame() {
  AudioSource* s = source.get();
  if (!s || watched.empty()) {
    if (!reported_) {
      reported_ = true;
      Log::error("MotionSound on '" + node().path() + "': needs a source and watched nodes");
    }
    return;
  }
  // The list was changed after start: take it as it now stands, without a motion this frame.
  if (last_.size() != watched.size()) {
    snapshot();
    return;
  }

  const float full = mathf::clamp01(volume);
  const float dt = Time::deltaTime();
  // A whole fade takes fadeTime; none at all jumps.
  const float step = fadeTime > 0 ? (full > 0 ? full : 1) * dt / fadeTime : 1;
  if (anyMoved()) {
    if (!s->isPlaying()) s->play();
    s->volume = mathf::moveToward(s->volume, full, step);
  } else if (s->isPlaying()) {
    s->volume = mathf::moveToward(s->volume, 0, step);
    if (s->volume <= 0) s->stop();
  }
}

void MotionSound::describe(TypeInfo<MotionSound>& t) {
  t.field("watched", &MotionSound::watched);
  t.field("source", &MotionSound::source);
  t.field("volume", &MotionSound::volume).range(0, 1);
  t.field("fadeTime", &MotionSound::fadeTime).unit("s");
}

REGISTER_COMPONENT(MotionSound)
