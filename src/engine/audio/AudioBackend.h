#pragma once
// Where audio sources become sound. None is set by default: headless runs keep source state only.
// A backend (OpenAL on the desktop) sets AudioBackend::active before the first scene loads.
class AudioClip;
class AudioListener;
class AudioSource;

class AudioBackend {
 public:
  static inline AudioBackend* active = nullptr;

  virtual ~AudioBackend() = default;
  // A source was attached to its node; the backend may keep its voice in backendHandle.
  virtual void create(AudioSource&) {}
  // The source is going; the backend frees its voice and clears backendHandle.
  virtual void destroy(AudioSource&) {}
  // play() restarts from 0; stop() rewinds; pause() keeps the position.
  virtual void play(AudioSource&) {}
  virtual void stop(AudioSource&) {}
  virtual void pause(AudioSource&) {}
  // A sound layered on the source at `volumeScale`, not affecting its own clip.
  virtual void playOneShot(AudioSource&, const AudioClip&, float /*volumeScale*/) {}
  // Once a frame after the sources advanced: the active listener (null when there is none), then
  // every source (clip, loop, pitch, volume, group mute and position may have changed).
  virtual void updateListener(const AudioListener*) {}
  virtual void update(AudioSource&) {}
};
