/*
 * Keeps plain pointers to a scene's sources and listeners and visits the sources at both ends of
 * the frame. At the end, positions advance before the active backend is updated, so it sees where
 * each source now stands.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "core/Time.h"
#include "engine/audio/AudioBackend.h"
#include "engine/scene/SceneImpl.h"
#include "platform/audio.h"

namespace {
template <class T>
void erase(std::vector<T*>& v, T* x) {
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}
}  // namespace

void AudioSystem::add(AudioSource* s) { sources_.push_back(s); }
void AudioSystem::remove(AudioSource* s) { erase(sources_, s); }
void AudioSystem::add(AudioListener* l) { listeners_.push_back(l); }
void AudioSystem::remove(AudioListener* l) { erase(listeners_, l); }

AudioListener* AudioSystem::listener() const {
  for (AudioListener* l : listeners_)
    if (l->isActiveAndEnabled()) return l;
  return nullptr;
}

void AudioSystem::beginFrame() {
  if (scene_->impl().loading) return;
  // The size is read again on each pass, so a source appended during a wake is reached too.
  for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->wakeIfDue();
}

void AudioSystem::endFrame() {
  const float dt = Time::frameDelta;
  for (AudioSource* s : sources_) s->advance(dt);
  if (AudioBackend* b = AudioBackend::active) {
    b->updateListener(listener());
    for (AudioSource* s : sources_) b->update(*s);
  }
}
