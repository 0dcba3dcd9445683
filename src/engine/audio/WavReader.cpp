/*
 * Loads the whole file into memory, walks its chunks to find the format and the sample bytes, then
 * averages each frame's channels into one float. The outputs are written only after the last check
 * has passed, so a failure leaves mono and sampleRate as they were.
 */
#include "engine/audio/WavReader.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Assembled byte by byte, low byte first as RIFF stores it, so neither the host's byte order nor
// the alignment of p matters.
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

}  // namespace

bool readWav(const std::string& path, std::vector<float>& mono, int& sampleRate,
             std::string& error) {
  auto fail = [&](const std::string& why) {
    error = path + ": " + why;
    return false;
  };
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot open the file");
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
      std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return fail("not a RIFF WAVE file");

  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  bool haveFmt = false;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  // The condition ensures that the 8-byte chunk header can be read. Chunks with other ids are
  // stepped over.
  for (size_t pos = 12; pos + 8 <= b.size();) {
    const uint8_t* id = b.data() + pos;
    size_t len = u32(id + 4), body = pos + 8;
    if (std::memcmp(id, "fmt ", 4) == 0) {
      // Sixteen bytes cover the fields read below, the last being bits at offset 14.
      if (len < 16 || body + len > b.size()) return fail("bad fmt chunk");
      const uint8_t* f = b.data() + body;
      format = u16(f);
      channels = u16(f + 2);
      rate = u32(f + 4);
      bits = u16(f + 14);
      // The extensible header names the real format in the first two bytes of its GUID.
      if (format == kExtensible && len >= 26) format = u16(f + 24);
      haveFmt = true;
    } else if (std::memcmp(id, "data", 4) == 0) {
      data = b.data() + body;
      // Streaming writers may leave the size unset: take what the file holds.
      dataSize = body + len > b.size() ? b.size() - body : len;
    }
    // A chunk of odd length is followed by a pad byte that len leaves out: a body at 20 with 5
    // bytes puts the next header at 26.
    pos = body + len + (len & 1);
  }
  if (!haveFmt) return fail("no fmt chunk");
  if (!data) return fail("no data chunk");
  if (channels != 1 && channels != 2)
    return fail("has " + std::to_string(channels) + " channels (mono or stereo only)");
  if (rate == 0) return fail("sample rate is 0");
  size_t bytes;
  if (format == kPcm && bits == 16) {
    bytes = 2;
  } else if (format == kFloat && bits == 32) {
    bytes = 4;
  } else {
    return fail("unsupported sample format " + std::to_string(format) + " with " +
                std::to_string(bits) + " bits (16-bit PCM or 32-bit float only)");
  }

  // A partial last frame is dropped: 10 bytes of 16-bit stereo give 10 / 4 = 2 frames.
  size_t frames = dataSize / (bytes * channels);
  mono.assign(frames, 0);
  for (size_t i = 0; i < frames; ++i) {
    float sum = 0;
    for (size_t c = 0; c < channels; ++c) {
      const uint8_t* p = data + (i * channels + c) * bytes;
      // Dividing by 32768 maps -32768 to -1 and 16384 to 0.5. Float samples are taken as stored,
      // without clamping.
      sum += bytes == 2 ? static_cast<int16_t>(u16(p)) / 32768.0f : std::bit_cast<float>(u32(p));
    }
    mono[i] = sum / channels;
  }
  sampleRate = static_cast<int>(rate);
  return true;
}
