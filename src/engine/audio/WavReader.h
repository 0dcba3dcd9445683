#pragma once
// A small RIFF/WAVE reader: 16-bit PCM or 32-bit float, mono or stereo (mixed down to mono).
#include <string>
#include <vector>

// False with `error` naming the file when it cannot be read.
bool readWav(const std::string& path, std::vector<float>& mono, int& sampleRate,
             std::string& error);
