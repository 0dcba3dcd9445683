#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "RunProgram.h"
#include "engine/audio/WavReader.h"
#include "engine/desktop/OpenAlAudio.h"
#include "engine/loop/Game.h"
#include "engine/play/PlayRunner.h"

namespace {

constexpr double kKeptShare = 0.9;

// sox's rough frequency (from zero crossings) of a stretch of the file, or -1.
double roughFrequency(const std::string& wav, double start, double length) {
  const ProgramRun r = runProgram(
      findProgram("sox"),
      {wav, "-n", "remix", "1", "trim", std::to_string(start), std::to_string(length), "stat"});
  std::istringstream lines(r.output);
  double hz = -1;
  for (std::string line; std::getline(lines, line);)
    if (std::sscanf(line.c_str(), "Rough frequency: %lf", &hz) == 1) break;
  return hz;
}

// The crane test scene played through OpenAL Soft's wave writer, four times faster than real
// time (the writer mixes in real time; pitch does not care how fast the game ran).
TEST(OpenAlAudioTest, HeldCraneMotionRaisesTheEngineLoopsFrequency) {
  if (findProgram("sox").empty()) GTEST_SKIP() << "sox is not installed";
  auto dir =
      std::filesystem::temp_directory_path() / ("cranesim-sound-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string wav = (dir / "mix.wav").string(), conf = (dir / "alsoft.conf").string();
  std::ofstream(conf) << "[general]\ndrivers=wave\n[wave]\nfile=" << wav << "\n";
  ::setenv("ALSOFT_CONF", conf.c_str(), 1);

  auto audio = std::make_unique<OpenAlAudio>();
  std::string why;
  const auto opened = std::chrono::steady_clock::now();
  if (!audio->open(why)) GTEST_SKIP() << "OpenAL Soft's wave writer did not open: " << why;
  AudioBackend::active = audio.get();

  const std::string script = (dir / "slew.yaml").string();
  std::ofstream(script) << "scene: " CRANESIM_SOURCE_DIR "/assets/scenes/crane-test.yaml\n"
                        << R"(steps:
  - set: {object: CraneTruck, component: CraneController, field: onOffCrane_Bool, value: true}
  # Only the engine loop: the hydraulic whine would add its own zero crossings to the estimate.
  - set: {object: CraneTruck/HydraulicSound, component: MotionSound, field: volume, value: 0}
  - tap: U
  - frames: 30
  - call: {object: CraneTruck, component: AudioSource, method: play}
  - frames: 90
  - hold: [L]
  - frames: 240
  - expect: {object: CraneTruck, component: AudioSource, field: pitch, above: 1.6}
)";
  PlayOptions o;
  o.assetsDir = CRANESIM_SOURCE_DIR "/assets";
  o.dataDir = (dir / "data").string();
  o.echoLog = false;
  o.progressEvery = 0;
  auto begun = std::chrono::steady_clock::now();
  long frame = 0;
  o.onGameCreated = [&](Game& g) {
    g.afterFrame = [&] {
      std::this_thread::sleep_until(begun + std::chrono::microseconds(++frame * 1000000 / 240));
    };
  };
  std::ostringstream out;
  int status = PlayRunner::runFile(script, o, out);
  AudioBackend::active = nullptr;
  audio.reset();  // closing the device finishes the file
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count();
  ASSERT_EQ(status, PlayRunner::kPassed) << out.str();

  std::vector<float> samples;
  int rate = 0;
  ASSERT_TRUE(readWav(wav, samples, rate, why)) << why;
  size_t onset = 0;
  while (onset < samples.size() && std::fabs(samples[onset]) < 0.01f) ++onset;
  ASSERT_LT(onset, samples.size()) << "the engine never sounded";
  const double start = double(onset) / rate, end = double(samples.size()) / rate;
  // The writer drops what it could not mix in time; a squeezed timeline has no idle stretch to
  // compare with, which says nothing about pitch.
  if (end < kKeptShare * wall)
    GTEST_SKIP() << "the machine was too busy to mix in real time: " << end << " s of sound in "
                 << wall << " s";
  ASSERT_GT(end - start, 1.2);
  double idle = roughFrequency(wav, start + 0.05, 0.28);
  double working = roughFrequency(wav, end - 0.32, 0.28);
  ASSERT_GT(idle, 0);
  EXPECT_GT(working / idle, 1.45) << "idle " << idle << " Hz, slewing " << working << " Hz";
  EXPECT_LT(working / idle, 2.1);
  std::filesystem::remove_all(dir);
}

}  // namespace
