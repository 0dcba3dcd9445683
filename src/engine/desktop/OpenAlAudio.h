#pragma once
// The audio backend on OpenAL Soft: a voice for every audio source (clip, loop, pitch, volume,
// group mute, its place in the world), one-shots from a small pool, the listener on the active
// listener's node. Sources under an interface canvas play unplaced (at the listener).
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

class OpenAlAudio : public AudioBackend {
 public:
  OpenAlAudio();
  // Frees every voice and closes the device; unsets itself as the active backend.
  ~OpenAlAudio() override;
  OpenAlAudio(const OpenAlAudio&) = delete;
  OpenAlAudio& operator=(const OpenAlAudio&) = delete;

  // Opens the default device (ALSOFT_CONF and ALSOFT_DRIVERS choose it); false with the reason
  // when there is none.
  bool open(std::string& why);
  bool isOpen() const { return device_ != nullptr; }

  void create(AudioSource& s) override;
  void destroy(AudioSource& s) override;
  void play(AudioSource& s) override;
  void stop(AudioSource& s) override;
  void pause(AudioSource& s) override;
  void playOneShot(AudioSource& s, const AudioClip& clip, float volumeScale) override;
  void updateListener(const AudioListener* l) override;
  void update(AudioSource& s) override;

 private:
  struct Voice;
  struct Buffer {
    const AudioClip* clip;
    const float* data;  // with the size, tells a freed clip from a new one at the same address
    size_t samples;
    unsigned id;
  };
  Voice* voiceOf(AudioSource& s);
  unsigned bufferFor(const AudioClip& clip);
  void place(unsigned source, AudioSource& s, const Voice& v);

  void* device_ = nullptr;
  void* context_ = nullptr;
  std::vector<std::unique_ptr<Voice>> voices_;
  std::vector<Buffer> buffers_;
  std::vector<unsigned> oneShots_;
  size_t nextOneShot_ = 0;
};
