/*
 * Exposes the mutes by name, as methods that take an argument and as bool properties. The
 * properties hold no state: they read and write AudioMixer, as the methods do, so both views
 * agree.
 */
#include "engine/audio/MixerControls.h"

#include "platform/registry.h"

namespace {
void describeMute(TypeInfo<MixerControls>& t, const char* name, AudioGroup g) {
  t.property(
      name, [g](MixerControls&) { return Value{AudioMixer::muted(g)}; },
      [g](MixerControls&, const Value& v) {
        // A value of another type changes nothing and returns false.
        const bool* m = std::get_if<bool>(&v);
        if (m) AudioMixer::setMuted(g, *m);
        return m != nullptr;
      });
}
}  // namespace

void MixerControls::describe(TypeInfo<MixerControls>& t) {
  t.method("setEffectsMuted", &MixerControls::setEffectsMuted);
  t.method("setMusicMuted", &MixerControls::setMusicMuted);
  t.method("setEffectsOn", &MixerControls::setEffectsOn);
  t.method("setMusicOn", &MixerControls::setMusicOn);
  describeMute(t, "effectsMuted", AudioGroup::Effects);
  describeMute(t, "musicMuted", AudioGroup::Music);
}

REGISTER_COMPONENT(MixerControls)
