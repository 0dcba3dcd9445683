#pragma once
// Sounds made by code, so the game has audio without asset files. Deterministic: the same name
// gives the same samples on every run.
#include <string>
#include <vector>

namespace synth {

inline constexpr int kSampleRate = 44100;

// The recipe names, in a stable order.
const std::vector<std::string>& names();
// Mono samples in -1..1 at kSampleRate; false for an unknown name.
bool make(const std::string& name, std::vector<float>& out);

}  // namespace synth
