#pragma once
// Runs a scene's audio: playOnAwake for sources activated while the scene loaded, the playback
// position of every source each frame, and the backend's per-frame update.
#include <vector>

#include "engine/scene/SceneSystem.h"

class AudioListener;
class AudioSource;
class Scene;

class AudioSystem : public SceneSystem {
 public:
  explicit AudioSystem(Scene& scene) : scene_(&scene) {}

  void add(AudioSource* s);
  void remove(AudioSource* s);
  void add(AudioListener* l);
  void remove(AudioListener* l);
  const std::vector<AudioSource*>& sources() const { return sources_; }
  // The first active and enabled listener, or null.
  AudioListener* listener() const;

  void beginFrame() override;
  // Moves every playing source on by the frame time; a non-looping one stops at its clip's end.
  // Muted groups move on too (a mute silences, it does not pause).
  void endFrame() override;

 private:
  Scene* scene_;
  std::vector<AudioSource*> sources_;  // attach order
  std::vector<AudioListener*> listeners_;
};
