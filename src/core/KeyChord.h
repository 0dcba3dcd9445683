#pragma once

// A key chord: an enable key held together with one of two direction keys. The direction key
// alone does nothing. `Held` is any callable that answers whether a key is held.
template <class Key, class Held>
inline bool chordHeld(Held&& held, Key enableKey, Key directionKey) {
  return held(enableKey) && held(directionKey);
}
