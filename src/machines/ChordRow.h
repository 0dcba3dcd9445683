#pragma once

// One row of a machine's keyboard chords: an enable key with a forward and a back key, each
// checked on its own, so both directions may run in one frame (forward first). A moving chord
// lifts the working sound's pitch; releasing that direction key puts it back.

#include "core/KeyChord.h"
#include "platform/audio.h"
#include "platform/input.h"

namespace joints {

inline constexpr float kWorkingPitch = 1.14f;
inline constexpr float kRestPitch = 1.0f;

struct ChordKeys {
  Key enable, forward, back;
};

// `sound` may be null (a machine without its working sound wired): the steps still run.
template <class Forward, class Back>
void chordRow(const Input& in, ChordKeys keys, AudioSource* sound, Forward&& forward, Back&& back) {
  auto held = [&in](Key k) { return in.held(k); };
  if (chordHeld(held, keys.enable, keys.forward)) {
    forward();
    if (sound) sound->pitch = kWorkingPitch;
  } else if (in.wentUp(keys.forward)) {
    if (sound) sound->pitch = kRestPitch;
  }
  if (chordHeld(held, keys.enable, keys.back)) {
    back();
    if (sound) sound->pitch = kWorkingPitch;
  } else if (in.wentUp(keys.back)) {
    if (sound) sound->pitch = kRestPitch;
  }
}

// Chords without sound (the button-driven joint family).
template <class Forward, class Back>
void chordRow(const Input& in, ChordKeys keys, Forward&& forward, Back&& back) {
  chordRow(in, keys, nullptr, forward, back);
}

}  // namespace joints
