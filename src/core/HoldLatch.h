#pragma once

// A flag that an on-screen button's press sets and its release clears; while it is set the owner
// runs one motion step per frame. Components keep their latches as plain bools under the names
// the design gives them; this helper reads one and runs the step.
template <class Step>
inline void runIfLatched(bool latch, Step&& step) {
  if (latch) step();
}
