#include <algorithm>

#include "platform/audio.h"

namespace {
// Process-wide: a mute chosen in the menu holds across scene loads.
bool gMuted[2] = {false, false};
float gMaster = 1;

size_t index(AudioGroup g) { return g == AudioGroup::Music ? 1 : 0; }
}  // namespace

bool AudioMixer::muted(AudioGroup g) { return gMuted[index(g)]; }
void AudioMixer::setMuted(AudioGroup g, bool m) { gMuted[index(g)] = m; }
float AudioMixer::masterVolume() { return gMaster; }
void AudioMixer::setMasterVolume(float v) { gMaster = std::clamp(v, 0.0f, 1.0f); }

void AudioMixer::reset() {
  gMuted[0] = gMuted[1] = false;
  gMaster = 1;
}
