/*
 * Plays the scene's audio sources through OpenAL. A source gets a Voice on first use, reached
 * through its backendHandle, and update() copies its gain, pitch, loop flag and position there and
 * starts or stops it to match the model. One-shots borrow from a fixed pool instead, so they can
 * overlap the source's own clip. Both take their samples from bufferFor(), which converts a clip
 * once and caches it. open() must succeed first; without a device the calls make no sound.
 */
#include "engine/desktop/OpenAlAudio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdint>

#include "engine/ui/UiSystem.h"
#include "platform/audio.h"
#include "platform/scene.h"
#include "platform/ui.h"

// What OpenAL was last told about a source. clip is not owned and serves to notice a change;
// started keeps update() from replaying a sound that has run to its end.
struct OpenAlAudio::Voice {
  ALuint source = 0;
  const AudioClip* clip = nullptr;
  bool started = false;
  bool flat = false;  // under a canvas: not placed in the world
};

namespace {
constexpr int kOneShotVoices = 16;
// Positional sources stay clearly audible across a work site.
constexpr float kReferenceDistance = 12, kRolloff = 0.6f;

// OpenAL's frame is right-handed: z flips.
void alVec(ALuint src, ALenum what, Vec3 v) { alSource3f(src, what, v.x, v.y, -v.z); }

bool underCanvas(const Node& n) {
  for (const Node* p = &n; p; p = p->parent())
    if (p->getComponent<Canvas>()) return true;
  return false;
}

// The clamp comes before the master volume: volume 0.8 with scale 2 gives 1, and a master volume
// of 0.5 then makes it 0.5.
float gainOf(const AudioSource& s, float scale = 1) {
  if (AudioMixer::muted(s.group)) return 0;
  return std::clamp(s.volume * scale, 0.0f, 1.0f) * AudioMixer::masterVolume();
}
}  // namespace

OpenAlAudio::OpenAlAudio() = default;

OpenAlAudio::~OpenAlAudio() {
  if (AudioBackend::active == this) AudioBackend::active = nullptr;
  if (!device_) return;
  // Sources still here belong to scenes that outlive this backend: they no longer reach it.
  for (auto& v : voices_) alDeleteSources(1, &v->source);
  if (!oneShots_.empty()) alDeleteSources(ALsizei(oneShots_.size()), oneShots_.data());
  // Buffers go after the sources, because OpenAL refuses to delete a buffer that a source still
  // uses.
  for (const Buffer& b : buffers_) alDeleteBuffers(1, &b.id);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
}

bool OpenAlAudio::open(std::string& why) {
  ALCdevice* dev = alcOpenDevice(nullptr);
  if (!dev) {
    why = "no sound device";
    return false;
  }
  ALCcontext* ctx = alcCreateContext(dev, nullptr);
  if (!ctx || !alcMakeContextCurrent(ctx)) {
    if (ctx) alcDestroyContext(ctx);
    alcCloseDevice(dev);
    why = "the sound device gives no context";
    return false;
  }
  // Stored only once both exist, so a failed open() leaves isOpen() false and the destructor
  // nothing to free.
  device_ = dev;
  context_ = ctx;
  // Full volume up to the reference distance of 12, then 12 / (12 + 0.6 * (d - 12)): half at a
  // distance of 32.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  oneShots_.resize(kOneShotVoices);
  alGenSources(kOneShotVoices, oneShots_.data());
  voices_.reserve(64);
  buffers_.reserve(32);
  return true;
}

unsigned OpenAlAudio::bufferFor(const AudioClip& clip) {
  for (const Buffer& b : buffers_)
    if (b.clip == &clip && b.data == clip.samples.data() && b.samples == clip.samples.size())
      return b.id;
  // The clamp keeps samples beyond 1 from overflowing 16 bits: 1.5 becomes 32767. OpenAL copies
  // the data, so this vector can go afterwards.
  std::vector<int16_t> pcm(clip.samples.size());
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = static_cast<int16_t>(std::clamp(clip.samples[i], -1.0f, 1.0f) * 32767.0f);
  ALuint id = 0;
  alGenBuffers(1, &id);
  alBufferData(id, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)),
               clip.sampleRate);
  buffers_.push_back({&clip, clip.samples.data(), clip.samples.size(), id});
  return id;
}

OpenAlAudio::Voice* OpenAlAudio::voiceOf(AudioSource& s) {
  if (!device_) return nullptr;
  if (s.backendHandle) return static_cast<Voice*>(s.backendHandle);
  auto v = std::make_unique<Voice>();
  alGenSources(1, &v->source);
  // Decided once, when the voice is made; moving the node under a canvas later does not change it.
  v->flat = underCanvas(s.node());
  alSourcef(v->source, AL_REFERENCE_DISTANCE, kReferenceDistance);
  alSourcef(v->source, AL_ROLLOFF_FACTOR, kRolloff);
  alSourcei(v->source, AL_SOURCE_RELATIVE, v->flat ? AL_TRUE : AL_FALSE);
  // The handle is a raw pointer into a unique_ptr, so it stays valid when voices_ grows and moves
  // its elements.
  s.backendHandle = v.get();
  voices_.push_back(std::move(v));
  return voices_.back().get();
}

void OpenAlAudio::create(AudioSource& s) { voiceOf(s); }

void OpenAlAudio::destroy(AudioSource& s) {
  auto* v = static_cast<Voice*>(s.backendHandle);
  s.backendHandle = nullptr;
  if (!v) return;
  alSourceStop(v->source);
  alDeleteSources(1, &v->source);
  std::erase_if(voices_, [v](const std::unique_ptr<Voice>& p) { return p.get() == v; });
}

void OpenAlAudio::place(unsigned src, AudioSource& s, const Voice& v) {
  // A flat voice is relative to the listener, so the zero position puts it right there.
  alVec(src, AL_POSITION, v.flat ? Vec3{} : s.node().position());
}

void OpenAlAudio::play(AudioSource& s) {
  Voice* v = voiceOf(s);
  if (!v || !s.clip) return;
  // OpenAL rejects a new buffer on a source that is playing or paused, so it is stopped first.
  alSourceStop(v->source);
  if (v->clip != s.clip.get()) {
    alSourcei(v->source, AL_BUFFER, ALint(bufferFor(*s.clip)));
    v->clip = s.clip.get();
  }
  update(s);
  // update() may already have started the voice if the model says it is playing; rewinding makes
  // the clip begin at its start either way.
  alSourceRewind(v->source);
  alSourcePlay(v->source);
  v->started = true;
}

void OpenAlAudio::stop(AudioSource& s) {
  if (auto* v = static_cast<Voice*>(s.backendHandle)) {
    alSourceStop(v->source);
    v->started = false;
  }
}

void OpenAlAudio::pause(AudioSource& s) {
  if (auto* v = static_cast<Voice*>(s.backendHandle)) alSourcePause(v->source);
}

void OpenAlAudio::playOneShot(AudioSource& s, const AudioClip& clip, float volumeScale) {
  if (!device_ || clip.samples.empty()) return;
  Voice* v = voiceOf(s);
  // The next voice of the pool that is free, else the one that started longest ago.
  ALuint src = oneShots_[nextOneShot_];
  for (int k = 0; k < kOneShotVoices; ++k) {
    ALuint cand = oneShots_[(nextOneShot_ + size_t(k)) % oneShots_.size()];
    ALint state = 0;
    alGetSourcei(cand, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) {
      src = cand;
      break;
    }
  }
  nextOneShot_ = (nextOneShot_ + 1) % oneShots_.size();
  alSourceStop(src);
  alSourcei(src, AL_BUFFER, ALint(bufferFor(clip)));
  // A pooled source still carries the settings of its last use, so they are all set anew.
  alSourcei(src, AL_LOOPING, AL_FALSE);
  alSourcei(src, AL_SOURCE_RELATIVE, v && v->flat ? AL_TRUE : AL_FALSE);
  alSourcef(src, AL_REFERENCE_DISTANCE, kReferenceDistance);
  alSourcef(src, AL_ROLLOFF_FACTOR, kRolloff);
  alSourcef(src, AL_GAIN, gainOf(s, volumeScale));
  alSourcef(src, AL_PITCH, std::max(s.pitch, 0.01f));
  // The position is taken once: a one-shot does not follow its node afterwards.
  if (v) place(src, s, *v);
  alSourcePlay(src);
}

void OpenAlAudio::updateListener(const AudioListener* l) {
  if (!device_) return;
  // Without a listener these defaults hear from the origin, facing forward.
  Vec3 p, f = Vec3::forward(), u = Vec3::up();
  if (l) {
    const Node& n = l->node();
    p = n.position();
    f = n.forward();
    u = n.up();
  }
  // The same z flip as in alVec: (1, 2, 3) becomes (1, 2, -3). Both must agree, or sounds in front
  // would be heard behind.
  alListener3f(AL_POSITION, p.x, p.y, -p.z);
  const ALfloat orientation[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
  alListenerfv(AL_ORIENTATION, orientation);
}

void OpenAlAudio::update(AudioSource& s) {
  Voice* v = voiceOf(s);
  if (!v) return;
  if (s.clip.get() != v->clip) {
    // A new clip takes over where the old one played.
    alSourceStop(v->source);
    // Buffer 0 detaches the old clip when the source has none now.
    alSourcei(v->source, AL_BUFFER, s.clip ? ALint(bufferFor(*s.clip)) : 0);
    v->clip = s.clip.get();
    v->started = false;
  }
  alSourcef(v->source, AL_GAIN, gainOf(s));
  // OpenAL takes only a pitch above zero, hence the floor of 0.01.
  alSourcef(v->source, AL_PITCH, std::max(s.pitch, 0.01f));
  alSourcei(v->source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
  place(v->source, s, *v);
  ALint state = 0;
  alGetSourcei(v->source, AL_SOURCE_STATE, &state);
  if (s.isPlaying() && !v->started && v->clip) {
    // Playing in the model before this voice existed (or since the clip changed).
    alSourcePlay(v->source);
    // Stays set when a clip without loop ends, so the next update() does not start it again even
    // if the model still says playing.
    v->started = true;
  } else if (!s.isPlaying() && state == AL_PLAYING) {
    alSourceStop(v->source);
    v->started = false;
  }
}
