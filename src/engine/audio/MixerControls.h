#pragma once
// The mixer's mutes as component methods, so an interface toggle's call can be wired to them.
#include "platform/audio.h"
#include "platform/scene.h"

class MixerControls : public Behaviour {
 public:
  void setEffectsMuted(bool muted) { AudioMixer::setMuted(AudioGroup::Effects, muted); }
  void setMusicMuted(bool muted) { AudioMixer::setMuted(AudioGroup::Music, muted); }
  // For toggles that read "sound on" rather than "muted".
  void setEffectsOn(bool on) { setEffectsMuted(!on); }
  void setMusicOn(bool on) { setMusicMuted(!on); }

  static void describe(TypeInfo<MixerControls>& t);
};
