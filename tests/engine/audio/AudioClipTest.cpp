/*
 * Checks AudioClip::load on its two kinds of source: built-in sounds named with the synth: prefix,
 * and WAV files below a given folder. The synth tests walk one table, whose loops flag decides
 * whether a clip is held to a smooth seam or to silent ends. The WAV tests assemble files byte by
 * byte, write them to a folder of their own and compare the decoded samples, or the error text
 * when loading must fail.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace fs = std::filesystem;

namespace {

struct SynthCase {
  const char* name;
  float seconds;
  bool loops;
};
// Must have one row for each name in synthNames(): the size check fails when a sound is added
// without a row, and a row with an unknown name fails to load.
const SynthCase kSynth[] = {
    {"engine", 1.0f, true},       {"start", 0.5f, false},      {"beep", 0.3f, false},
    {"horn", 0.8f, false},        {"indicator", 0.08f, false}, {"hydraulic", 1.0f, true},
    {"suspension", 0.25f, false}, {"music", 8.0f, true},       {"click", 0.04f, false},
    {"skid", 0.5f, true},         {"success", 0.93f, false},   {"failure", 0.92f, false}};

TEST(AudioClipTest, SynthClipsAreDeterministicAudibleAndOfTheirLength) {
  ASSERT_EQ(AudioClip::synthNames().size(), std::size(kSynth));
  for (const auto& c : kSynth) {
    SCOPED_TRACE(c.name);
    std::string spec = std::string("synth:") + c.name, error;
    auto clip = AudioClip::load(spec, "", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name, c.name);
    EXPECT_EQ(clip->sampleRate, 44100);
    EXPECT_NEAR(clip->length(), c.seconds, 0.001f);

    double energy = 0;
    float peak = 0;
    for (float s : clip->samples) {
      // Checked for each sample because std::max would pass over a NaN: the comparison is false
      // and the old peak stays.
      ASSERT_TRUE(std::isfinite(s));
      peak = std::max(peak, std::fabs(s));
      energy += double(s) * double(s);
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.2f);
    // The root mean square guards against a clip that is silent but for one spike, which the peak
    // alone would accept.
    EXPECT_GT(std::sqrt(energy / clip->samples.size()), 0.02);

    EXPECT_EQ(AudioClip::load(spec, "", error), clip);  // cached
    // The samples are copied before the cache is emptied. clip itself stays alive, so the new clip
    // cannot land on its address, and unequal pointers prove that the sound was really made again.
    std::vector<float> first = clip->samples;
    AudioClip::clearCache();
    auto again = AudioClip::load(spec, "", error);
    ASSERT_TRUE(again);
    EXPECT_NE(again, clip);
    EXPECT_EQ(again->samples, first);
  }
}

// A loop must join without a click; a one-shot must start and end at silence.
TEST(AudioClipTest, LoopsJoinAndOneShotsEndQuietly) {
  for (const auto& c : kSynth) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto clip = AudioClip::load(std::string("synth:") + c.name, "", error);
    ASSERT_TRUE(clip) << error;
    const auto& s = clip->samples;
    if (c.loops) {
      // The jump from the last sample back to the first may be no larger than the largest step
      // inside the clip, so the seam is no sharper than the sound itself.
      float maxStep = 0;
      for (size_t i = 1; i < s.size(); ++i) maxStep = std::max(maxStep, std::fabs(s[i] - s[i - 1]));
      EXPECT_LE(std::fabs(s.front() - s.back()), maxStep);
    } else {
      EXPECT_LT(std::fabs(s.front()), 0.01f);
      EXPECT_LT(std::fabs(s.back()), 0.01f);
    }
  }
}

TEST(AudioClipTest, UnknownSynthNameIsAnError) {
  std::string error;
  EXPECT_FALSE(AudioClip::load("synth:nope", "", error));
  EXPECT_NE(error.find("synth:nope"), std::string::npos) << error;
}

class WavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counts up within the process, so with the process id each test gets a folder of its own.
    static int counter = 0;
    dir_ = fs::temp_directory_path() /
           ("cranesim-wav-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(dir_ / "sounds");
  }
  void TearDown() override {
    // With an error code remove_all does not throw, so a failed clean-up cannot fail the test.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Low byte first, as RIFF needs on any host: 0x1234 becomes 34 12. put32 builds on this, low
  // half first.
  static void put16(std::string& b, uint16_t v) {
    b += char(v & 0xFF);
    b += char(v >> 8);
  }
  static void put32(std::string& b, uint32_t v) {
    put16(b, uint16_t(v & 0xFFFF));
    put16(b, uint16_t(v >> 16));
  }
  // A RIFF file with an odd-sized chunk before fmt, which must be skipped with its pad byte.
  static std::string wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                         const std::string& data) {
    std::string body = "WAVE";
    body += "LIST";
    // The size says 3 though 4 bytes follow: RIFF pads odd chunks to an even length without
    // counting the pad. A reader that trusts the size alone would look for the next chunk one byte
    // early.
    put32(body, 3);
    body += std::string("abc") + '\0';
    body += "fmt ";
    put32(body, 16);
    put16(body, format);
    put16(body, channels);
    put32(body, rate);
    // Bytes per second, then bytes per frame: 16-bit stereo at 22050 Hz gives 88200 and 4.
    put32(body, rate * channels * bits / 8);
    put16(body, uint16_t(channels * bits / 8));
    put16(body, bits);
    body += "data";
    put32(body, uint32_t(data.size()));
    body += data;
    std::string file = "RIFF";
    // The RIFF size leaves out its own 8-byte header but includes the WAVE tag, which is why body
    // starts with that tag.
    put32(file, uint32_t(body.size()));
    return file + body;
  }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / "sounds" / name, std::ios::binary) << bytes;
  }

  fs::path dir_;
};

TEST_F(WavTest, Pcm16StereoIsMixedToMono) {
  std::string data;
  // Each pair is averaged and divided by 32768: 16384 and 0 give 0.25, two full negatives give
  // exactly -1, and opposite values cancel to 0.
  const int16_t frames[][2] = {{16384, 0}, {-32768, -32768}, {32767, -32767}};
  for (auto& f : frames) {
    put16(data, uint16_t(f[0]));
    put16(data, uint16_t(f[1]));
  }
  write("tone.wav", wav(1, 2, 22050, 16, data));
  std::string error;
  auto clip = AudioClip::load("sounds/tone.wav", dir_.string(), error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->name, "tone");
  EXPECT_EQ(clip->sampleRate, 22050);
  ASSERT_EQ(clip->samples.size(), 3u);
  EXPECT_FLOAT_EQ(clip->samples[0], 0.25f);
  EXPECT_FLOAT_EQ(clip->samples[1], -1.0f);
  EXPECT_NEAR(clip->samples[2], 0.0f, 1e-4f);
}

TEST_F(WavTest, FloatMonoIsReadAsIs) {
  std::string data;
  for (float v : {0.5f, -0.125f}) {
    uint32_t bits;
    // Copies the float's bit pattern so that put32 can write it low byte first. Both values are
    // exact in binary, so the result can be compared without a tolerance.
    std::memcpy(&bits, &v, 4);
    put32(data, bits);
  }
  write("f.wav", wav(3, 1, 44100, 32, data));
  std::string error;
  auto clip = AudioClip::load("sounds/f.wav", dir_.string(), error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->samples, (std::vector<float>{0.5f, -0.125f}));
}

TEST_F(WavTest, BadFilesAreErrorsNamingTheFile) {
  struct Case {
    const char* file;
    std::string bytes;  // empty: not written at all
    const char* says;
  };
  // Each file is wrong in one respect. The four-channel one holds 8 bytes, a whole 16-bit frame,
  // so only its channel count can be refused.
  const Case cases[] = {
      {"missing.wav", "", "cannot open"},
      {"text.wav", "hello, not a sound", "not a RIFF WAVE"},
      {"u8.wav", wav(1, 1, 8000, 8, "\x80\x80"), "unsupported"},
      {"quad.wav", wav(1, 4, 8000, 16, std::string(8, '\0')), "channels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    if (!c.bytes.empty()) write(c.file, c.bytes);
    std::string error;
    EXPECT_FALSE(AudioClip::load(std::string("sounds/") + c.file, dir_.string(), error));
    // The message must name the file as well as the reason, so that a bad asset can be found from
    // the log.
    EXPECT_NE(error.find(c.file), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

}  // namespace
