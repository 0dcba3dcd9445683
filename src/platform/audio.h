#pragma once
// Implemented in engine/audio/; engine/desktop/ plays the mix through OpenAL.
// Audio clips, sources and the two mixer groups.
#include <memory>
#include <string>
#include <vector>

#include "platform/scene.h"

template <class T>
class TypeInfo;

// A sound: samples synthesised by code or read from a WAV asset.
class AudioClip {
 public:
  std::string name;
  int sampleRate = 44100;
  std::vector<float> samples;  // mono, -1..1
  float length() const { return samples.empty() ? 0 : float(samples.size()) / float(sampleRate); }

  // "synth:engine", "synth:beep" ... (built-in synthesised sounds) or a WAV path relative to the
  // assets folder. Cached by spec. Null with `error` set when it cannot be made.
  // The clip's name is NAME for "synth:NAME", the file name without extension for a WAV.
  static std::shared_ptr<AudioClip> load(const std::string& spec, const std::string& assetsDir,
                                         std::string& error);
  // The names "synth:NAME" accepts.
  static const std::vector<std::string>& synthNames();
  // Forgets every cached clip (clips already handed out stay valid).
  static void clearCache();
};

enum class AudioGroup { Effects, Music };

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  bool playOnAwake = false;
  float pitch = 1;
  float volume = 1;
  AudioGroup group = AudioGroup::Effects;

  void play();
  void stop();
  void pause();
  void playOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);
  bool isPlaying() const { return playing_; }
  // Seconds into the clip (headless: advanced by frame time).
  float time() const { return time_; }

  static void describe(class TypeInfo<AudioSource>& t);

  struct OneShot {
    std::string clip;
    float volume;
    double at;  // game time
  };
  // Every one-shot played from this source, oldest first (tests read it).
  const std::vector<OneShot>& oneShots() const { return oneShots_; }

  // Backend side.
  void advance(float dt);
  void* backendHandle = nullptr;
  // playOnAwake for a source whose node became active while its scene was loading (its fields
  // may be set after it was attached); the audio system calls it at the first frame.
  void wakeIfDue();

 protected:
  void onAttached() override;
  void onDetached() override;
  void onStateChanged() override;

 private:
  void halt();  // stops without counting as the game's own stop
  bool playing_ = false;
  bool awoken_ = false;
  float time_ = 0;
  std::vector<OneShot> oneShots_;
};

// The listener: usually on the camera.
class AudioListener : public Component {
 public:
  static void describe(class TypeInfo<AudioListener>& t);

 protected:
  void onAttached() override;
  void onDetached() override;
};

// Mute of the two groups (an interface toggle can be wired to these).
class AudioMixer {
 public:
  static bool muted(AudioGroup g);
  static void setMuted(AudioGroup g, bool muted);
  static float masterVolume();
  static void setMasterVolume(float v);  // clamped to 0..1
  // Nothing muted, full volume (tests start from here).
  static void reset();
};
