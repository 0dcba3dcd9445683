#include "engine/audio/SynthClips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace {

constexpr double kTwoPi = 6.283185307179586476925;
constexpr int R = synth::kSampleRate;

// xorshift32 from a fixed seed: the same noise on every platform and run.
class Noise {
 public:
  explicit Noise(uint32_t seed) : s_(seed) {}
  double next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_ / 2147483648.0 - 1.0;
  }

 private:
  uint32_t s_;
};

size_t samples(double seconds) { return static_cast<size_t>(std::lround(seconds * R)); }
double at(size_t i) { return static_cast<double>(i) / R; }
double sine(double hz, double t, double phase = 0) { return std::sin(kTwoPi * hz * t + phase); }

// 0 at both ends, rising over `attack` and falling over `release` seconds.
double window(double t, double len, double attack, double release) {
  return std::clamp(std::min(t / attack, (len - t) / release), 0.0, 1.0);
}

void normalize(std::vector<float>& v, float peak) {
  float m = 0;
  for (float s : v) m = std::max(m, std::fabs(s));
  if (m > 0)
    for (float& s : v) s *= peak / m;
}

// Harmonics of 45 Hz pulsed at 15 Hz: whole cycles in exactly one second, so the loop has no seam.
void engine(std::vector<float>& o) {
  struct Harmonic {
    double hz, amp, phase;
  };
  const Harmonic hs[] = {{45, 0.55, 0},    {90, 0.32, 0.4},  {135, 0.2, 1.1},
                         {180, 0.12, 2.0}, {270, 0.07, 0.7}, {360, 0.04, 2.6}};
  o.assign(samples(1.0), 0);
  for (size_t i = 0; i < o.size(); ++i) {
    double t = at(i), s = 0;
    for (const auto& h : hs) s += h.amp * sine(h.hz, t, h.phase);
    o[i] = static_cast<float>(s * (0.75 + 0.25 * sine(15, t)));
  }
  normalize(o, 0.8f);
}

// The starter turning the engine over: a rising whine under quickening compression pulses.
void start(std::vector<float>& o) {
  const double len = 0.5;
  o.assign(samples(len), 0);
  Noise noise(0x5EED01u);
  double whinePhase = 0, crankPhase = 0, lp = 0;
  for (size_t i = 0; i < o.size(); ++i) {
    double t = at(i);
    whinePhase += kTwoPi * (70 + 100 * t) / R;
    crankPhase += kTwoPi * (7 + 8 * t) / R;
    double whine = 0.5 * std::sin(whinePhase) + 0.25 * std::sin(2 * whinePhase + 0.5) +
                   0.12 * std::sin(3 * whinePhase);
    double pulse = std::pow(0.5 + 0.5 * std::sin(crankPhase), 3);
    lp += 0.15 * (noise.next() - lp);
    o[i] = static_cast<float>((whine * (0.35 + 0.65 * pulse) + 0.6 * lp * pulse) *
                              window(t, len, 0.01, 0.06));
  }
  normalize(o, 0.8f);
}

// Two short tones, high then low.
void beep(std::vector<float>& o) {
  const double half = 0.15;
  o.assign(samples(2 * half), 0);
  for (size_t i = 0; i < o.size(); ++i) {
    double t = at(i);
    bool second = t >= half;
    double lt = second ? t - half : t, hz = second ? 660 : 880;
    o[i] = static_cast<float>((sine(hz, lt) + 0.2 * sine(3 * hz, lt)) *
                              window(lt, half, 0.005, 0.005));
  }
  normalize(o, 0.7f);
}

// Two bright tones a major third apart, sounding together.
void horn(std::vector<float>& o) {
  const double len = 0.8;
  o.assign(samples(len), 0);
  for (size_t i = 0; i < o.size(); ++i) {
    double t = at(i), s = 0;
    for (double hz : {440.0, 554.37})
      for (int k = 1; k <= 6; ++k) s += sine(k * hz, t) / k;
    o[i] = static_cast<float>(s * window(t, len, 0.02, 0.08));
  }
  normalize(o, 0.75f);
}

// A relay click.
void indicator(std::vector<float>& o) {
  const double len = 0.08;
  o.assign(samples(len), 0);
  Noise noise(0x1D1Cu);
  for (size_t i = 0; i < o.size(); ++i) {
    double t = at(i);
    double ring = std::exp(-t / 0.004) * (0.6 * sine(1800, t) + 0.4 * sine(3100, t));
    double tick = 0.5 * std::exp(-t / 0.0015) * noise.next();
    o[i] = static_cast<float>((ring + tick) * window(t, len, 0.0003, 0.01));
  }
  normalize(o, 0.6f);
}

// Band-limited noise over a pump hum. The tail is cross-faded into the head so the loop joins.
void hydraulic(std::vector<float>& o) {
  const size_t n = samples(1.0), overlap = samples(0.1);
  std::vector<double> raw(n + overlap);
  Noise noise(0x4D1Du);
  double lp1 = 0, lp2 = 0, slow = 0;
  for (size_t i = 0; i < raw.size(); ++i) {
    double t = at(i);
    lp1 += 0.06 * (noise.next() - lp1);
    lp2 += 0.06 * (lp1 - lp2);
    slow += 0.004 * (lp2 - slow);
    raw[i] = 3.0 * (lp2 - slow) + 0.25 * sine(100, t) + 0.1 * sine(200, t, 0.8);
  }
  o.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    double s = raw[i];
    if (i < overlap) {
      double w = static_cast<double>(i) / overlap;
      s = raw[i] * w + raw[n + i] * (1 - w);
    }
    o[i] = static_cast<float>(s);
  }
  normalize(o, 0.6f);
}

// A low thud falling in pitch, with a knock on top.
void suspension(std::vector<float>& o) {
  const double len = 0.25;
  o.assign(samples(len), 0);
  Noise noise(0x7A11u);
  double phase = 0, lp = 0;
  for (size_t i = 0; i < o.size(); ++i) {
    double t = at(i);
    phase += kTwoPi * (40 + 50 * std::exp(-t / 0.04)) / R;
    lp += 0.2 * (noise.next() - lp);
    double s = 0.8 * std::sin(phase) * std::exp(-t / 0.06) + 0.5 * lp * std::exp(-t / 0.012);
    o[i] = static_cast<float>(s * window(t, len, 0.002, 0.03));
  }
  normalize(o, 0.8f);
}

// Four chords of two seconds (C, Am, F, G) as soft pads with a bass note and an arpeggio. Notes
// that run past the end wrap to the start, so the loop joins without a seam.
void music(std::vector<float>& o) {
  const size_t n = samples(8.0);
  o.assign(n, 0);
  auto add = [&](double startSec, double len, auto&& voice) {
    size_t s0 = samples(startSec), count = samples(len);
    for (size_t j = 0; j < count; ++j) o[(s0 + j) % n] += static_cast<float>(voice(at(j)));
  };
  const double chords[4][3] = {{261.63, 329.63, 392.00},
                               {220.00, 261.63, 329.63},
                               {174.61, 220.00, 261.63},
                               {196.00, 246.94, 293.66}};
  const double bass[4] = {130.81, 110.00, 87.31, 98.00};
  for (int c = 0; c < 4; ++c) {
    double t0 = 2.0 * c;
    for (double hz : chords[c])
      add(t0, 2.6, [hz](double t) {
        return 0.22 * window(t, 2.6, 0.4, 0.6) * (sine(hz, t) + 0.25 * sine(2 * hz, t));
      });
    double b = bass[c];
    add(t0, 2.0, [b](double t) {
      return window(t, 2.0, 0.01, 0.05) * std::exp(-t / 0.9) *
             (0.5 * sine(b, t) + 0.15 * sine(2 * b, t));
    });
    for (int k = 0; k < 4; ++k) {
      double hz = 2 * chords[c][k % 3];
      add(t0 + 0.5 * k, 0.5, [hz](double t) {
        return 0.25 * window(t, 0.5, 0.005, 0.02) * std::exp(-t / 0.18) * sine(hz, t);
      });
    }
  }
  normalize(o, 0.4f);
}

// A short interface tick.
void click(std::vector<float>& o) {
  const double len = 0.04;
  o.assign(samples(len), 0);
  Noise noise(0xC11Cu);
  for (size_t i = 0; i < o.size(); ++i) {
    double t = at(i);
    double s =
        0.7 * std::exp(-t / 0.005) * sine(2400, t) + 0.3 * std::exp(-t / 0.001) * noise.next();
    o[i] = static_cast<float>(s * window(t, len, 0.0005, 0.01));
  }
  normalize(o, 0.6f);
}

// Tyres scrubbing: a loop of band-passed hiss under a wavering squeal, made from whole cycles.
void skid(std::vector<float>& o) {
  o.assign(samples(0.5), 0);
  Noise noise(0x5C1Du);
  double lp = 0, hp = 0;
  for (size_t i = 0; i < o.size(); ++i) {
    const double t = at(i);
    lp += 0.35 * (noise.next() - lp);
    hp += 0.02 * (lp - hp);
    const double squeal = sine(880, t) * (0.6 + 0.4 * sine(6, t)) + 0.3 * sine(1760, t, 0.5);
    o[i] = static_cast<float>(0.8 * (lp - hp) + 0.35 * squeal);
  }
  normalize(o, 0.6f);
}

// A run of notes, each a soft bell (a fundamental and its octave, decaying), one after another.
void notes(std::vector<float>& o, std::initializer_list<double> hz, double each, double last) {
  const double len = each * static_cast<double>(hz.size() - 1) + last;
  o.assign(samples(len), 0);
  double t0 = 0;
  size_t k = 0;
  for (double f : hz) {
    const double d = ++k == hz.size() ? last : each * 1.6;
    for (size_t i = samples(t0); i < o.size() && at(i) < t0 + d; ++i) {
      const double t = at(i) - t0;
      o[i] += static_cast<float>(window(t, d, 0.004, 0.05) * std::exp(-t / (d * 0.45)) *
                                 (sine(f, t) + 0.3 * sine(2 * f, t)));
    }
    t0 += each;
  }
  normalize(o, 0.5f);
}

// A level won: a major arpeggio rising to the octave.
void success(std::vector<float>& o) { notes(o, {523.25, 659.25, 783.99, 1046.5}, 0.11, 0.6); }

// A level lost: two falling tones, the second a tritone down.
void failure(std::vector<float>& o) { notes(o, {392.0, 277.18}, 0.22, 0.7); }

struct Recipe {
  const char* name;
  void (*make)(std::vector<float>&);
};
const Recipe kRecipes[] = {{"engine", engine},
                           {"start", start},
                           {"beep", beep},
                           {"horn", horn},
                           {"indicator", indicator},
                           {"hydraulic", hydraulic},
                           {"suspension", suspension},
                           {"music", music},
                           {"click", click},
                           {"skid", skid},
                           {"success", success},
                           {"failure", failure}};

}  // namespace

namespace synth {

const std::vector<std::string>& names() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> v;
    for (const auto& r : kRecipes) v.emplace_back(r.name);
    return v;
  }();
  return list;
}

bool make(const std::string& name, std::vector<float>& out) {
  for (const auto& r : kRecipes)
    if (name == r.name) {
      r.make(out);
      return true;
    }
  return false;
}

}  // namespace synth
