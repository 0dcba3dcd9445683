/*
 * Turns a clip name into samples, either synthesised for names starting with "synth:" or read from
 * a WAV file under the assets folder. Successful loads are cached for the process, so equal
 * requests share one AudioClip.
 */
#include <filesystem>
#include <map>

#include "engine/audio/SynthClips.h"
#include "engine/audio/WavReader.h"
#include "platform/audio.h"

namespace {

std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>& cache() {
  // Built on first use, so a load during static initialisation still finds a constructed map.
  static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> c;
  return c;
}

constexpr std::string_view kSynth = "synth:";

}  // namespace

std::shared_ptr<AudioClip> AudioClip::load(const std::string& spec, const std::string& assetsDir,
                                           std::string& error) {
  bool isSynth = spec.starts_with(kSynth);
  // A file's key holds its folder too: two asset folders may hold different files of one name.
  std::string key = isSynth ? spec : assetsDir + "\n" + spec;
  // Failures are never stored, so a file that was missing is tried again on the next load.
  if (auto it = cache().find(key); it != cache().end()) return it->second;
  // An empty name would otherwise make the path below point at the folder itself.
  if (spec.empty()) {
    error = "empty sound clip name";
    return nullptr;
  }

  auto clip = std::make_shared<AudioClip>();
  if (isSynth) {
    std::string name = spec.substr(kSynth.size());
    if (!synth::make(name, clip->samples)) {
      error = spec + ": no such synthesised sound (known:";
      for (const auto& n : synth::names()) error += " " + n;
      error += ")";
      return nullptr;
    }
    clip->name = name;
    clip->sampleRate = synth::kSampleRate;
  } else {
    std::filesystem::path p = std::filesystem::path(assetsDir) / spec;
    if (!readWav(p.string(), clip->samples, clip->sampleRate, error)) return nullptr;
    // Folder and extension are dropped: "sfx/horn.wav" becomes "horn", so clips from different
    // folders can share a name.
    clip->name = std::filesystem::path(spec).stem().string();
  }
  cache().emplace(key, clip);
  return clip;
}

const std::vector<std::string>& AudioClip::synthNames() { return synth::names(); }

// Clips still held elsewhere live on through their shared_ptr; a later load makes a separate
// object.
void AudioClip::clearCache() { cache().clear(); }
