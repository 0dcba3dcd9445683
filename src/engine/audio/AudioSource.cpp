/*
 * Keeps the playback state of a source (playing, position, one-shots) and passes each change to
 * the audio backend when there is one, so the state stays right without sound. advance moves the
 * position on, and wakeIfDue starts playOnAwake sources. awoken_ makes that start happen once at
 * most, and play, stop or pause can use it up beforehand.
 */
#include <algorithm>
#include <cmath>

#include "core/Time.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/SceneImpl.h"
#include "platform/audio.h"
#include "platform/registry.h"

void AudioSource::play() {
  // Set before the checks, so even a play refused for lack of a clip uses up playOnAwake.
  awoken_ = true;
  if (!clip || !isActiveAndEnabled()) return;
  playing_ = true;
  time_ = 0;
  if (AudioBackend* b = AudioBackend::active) b->play(*this);
}

void AudioSource::stop() {
  // An explicit stop before the first frame wins over playOnAwake.
  if (isActiveAndEnabled()) awoken_ = true;
  halt();
}

// Unlike stop, leaves awoken_ alone: a source disabled before it ever woke can still start by
// playOnAwake once enabled.
void AudioSource::halt() {
  playing_ = false;
  time_ = 0;
  if (AudioBackend* b = AudioBackend::active) b->stop(*this);
}

void AudioSource::pause() {
  if (isActiveAndEnabled()) awoken_ = true;
  if (!playing_) return;
  playing_ = false;
  if (AudioBackend* b = AudioBackend::active) b->pause(*this);
}

// Needs no clip of its own and leaves playing_ and time_ as they are.
void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
  if (!c || !isActiveAndEnabled()) return;
  oneShots_.push_back({c->name, volumeScale, Time::gameTime});
  if (AudioBackend* b = AudioBackend::active) b->playOneShot(*this, *c, volumeScale);
}

void AudioSource::advance(float dt) {
  if (!playing_) return;
  const float len = clip ? clip->length() : 0;
  // A negative pitch counts as 0 and holds the position.
  time_ += dt * std::max(pitch, 0.0f);
  if (time_ < len) return;
  // With a 2 s clip, 1.9 s plus a 0.2 s step gives 2.1 s: a loop carries on at 0.1 s, anything
  // else halts. A source whose clip was removed has length 0 and halts too.
  if (loop && len > 0)
    time_ = std::fmod(time_, len);
  else
    halt();
}

void AudioSource::wakeIfDue() {
  if (awoken_ || !isActiveAndEnabled()) return;
  awoken_ = true;
  if (playOnAwake) play();
}

void AudioSource::onAttached() {
  scene().impl().system<AudioSystem>().add(this);
  if (AudioBackend* b = AudioBackend::active) b->create(*this);
}

void AudioSource::onDetached() {
  playing_ = false;
  if (AudioBackend* b = AudioBackend::active) b->destroy(*this);
  // findSystem may return none here, so the removal is conditional.
  if (auto* sys = scene().impl().findSystem<AudioSystem>()) sys->remove(this);
}

void AudioSource::onStateChanged() {
  if (!isActiveAndEnabled()) {
    // Disabling rewinds, so the position is lost.
    halt();
    return;
  }
  // While loading, fields may still be set after this: the system wakes it at the first frame.
  if (!scene().impl().loading) wakeIfDue();
}

void AudioSource::describe(TypeInfo<AudioSource>& t) {
  t.field("clip", &AudioSource::clip).optional().readAs([](AudioSource& s) {
    return Value{s.clip ? s.clip->name : std::string()};
  });
  t.field("loop", &AudioSource::loop);
  t.field("playOnAwake", &AudioSource::playOnAwake);
  t.field("pitch", &AudioSource::pitch).range(0, 3);
  t.field("volume", &AudioSource::volume).range(0, 1);
  t.field("group", &AudioSource::group).enumNames({"Effects", "Music"});
  t.property(
      "isPlaying", [](AudioSource& s) { return Value{s.isPlaying()}; },
      [](AudioSource& s, const Value& v) {
        const bool* on = std::get_if<bool>(&v);
        if (!on) return false;
        // Acts only on a change, so writing true to a playing source does not restart it. The true
        // returned below means the value was a bool, not that the source started.
        if (*on != s.isPlaying()) *on ? s.play() : s.stop();
        return true;
      });
  t.property("time", [](AudioSource& s) { return Value{double(s.time())}; }).unit("s");
  t.method("play", &AudioSource::play);
  t.method("stop", &AudioSource::stop);
  t.method("pause", &AudioSource::pause);
}

REGISTER_COMPONENT(AudioSource)
