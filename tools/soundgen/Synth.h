#pragma once

#include <cstdint>
#include <vector>

namespace soundgen {

// Sounds are made at this rate; long or dark ones are written at a fraction of it (Sound::rateDivisor).
constexpr int kSampleRate = 22050;
constexpr float kPi = 3.14159265358979f;

using Signal = std::vector<float>;

inline int Samples(float seconds) { return static_cast<int>(seconds * kSampleRate + 0.5f); }

// A small seeded generator (SplitMix64), so every build writes the same bytes.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  float Uniform();                        // [0, 1)
  float Range(float low, float high);     // [low, high)
  float Noise() { return Range(-1, 1); }  // white noise sample

 private:
  std::uint64_t state_;
};

// A second-order filter (the audio-EQ cookbook forms) whose corner can move every sample.
class Biquad {
 public:
  enum class Kind { LowPass, HighPass, BandPass };
  Biquad(Kind kind, float hz, float q) : kind_(kind) { Tune(hz, q); }
  void Tune(float hz, float q);
  float Process(float x);

 private:
  Kind kind_;
  float b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A slowly wandering value in [-1, 1]: smoothed random steps, `hz` changes a second.
class Wander {
 public:
  Wander(Rng& rng, float hz);
  float Next();

 private:
  Rng& rng_;
  int period_;
  int step_ = 0;
  float from_ = 0, to_ = 0;
};

// Adds `event` into `into` at `start`; the part past the end wraps round to the beginning,
// so events near the end of a loop ring on into its start.
void AddWrapped(Signal& into, const Signal& event, int start);
// Scales so the largest magnitude is `peak`.
void Normalize(Signal& signal, float peak);
// The largest magnitude.
float Peak(const Signal& signal);
// Linear fade-in and fade-out at the ends (seconds).
void FadeEnds(Signal& signal, float inSeconds, float outSeconds);

// Every `factor`-th sample, for a rate `factor` times lower, low-passed below the new Nyquist
// frequency first. A loop is filtered round its seam, so it still flows from its last sample
// into its first.
Signal Decimate(const Signal& signal, int factor, bool loop);

}  // namespace soundgen
