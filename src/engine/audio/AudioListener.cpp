/*
 * Enters a listener in its scene's AudioSystem on attach and takes it out on detach, where
 * findSystem may return none.
 */
#include "engine/audio/AudioSystem.h"
#include "engine/scene/SceneImpl.h"
#include "platform/audio.h"
#include "platform/registry.h"

void AudioListener::onAttached() { scene().impl().system<AudioSystem>().add(this); }

void AudioListener::onDetached() {
  if (auto* sys = scene().impl().findSystem<AudioSystem>()) sys->remove(this);
}

void AudioListener::describe(TypeInfo<AudioListener>&) {}

REGISTER_COMPONENT(AudioListener)
