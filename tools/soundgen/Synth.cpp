/*
 * Supplies the random numbers, filters and whole-signal passes that the sounds are made with. Rng,
 * Biquad and Wander keep state between calls, so one more draw from a shared Rng changes
 * everything drawn after it. The passes work on finished samples, and where a sound uses both,
 * FadeEnds runs before Normalize, because a fade can lower the peak that Normalize measures.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

std::uint64_t Rng::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The top 24 bits fit a float exactly, so the largest result is (2^24 - 1) / 2^24 and rounding
// can't bring it up to 1.
float Rng::Uniform() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }

float Rng::Range(float low, float high) { return low + (high - low) * Uniform(); }

// Only the coefficients change and the past samples stay, so a sweep can retune in mid-sound
// without restarting the filter. The clamp holds the corner between 10 and 9922.5 Hz, below half
// the sample rate; `q` must not be zero.
void Biquad::Tune(float hz, float q) {
  const float w = 2 * kPi * std::clamp(hz, 10.0f, 0.45f * kSampleRate) / kSampleRate;
  const float alpha = std::sin(w) / (2 * q);
  const float c = std::cos(w);
  float b0 = 0, b1 = 0, b2 = 0;
  switch (kind_) {
    case Kind::LowPass:
      b0 = b2 = (1 - c) / 2;
      b1 = 1 - c;
      break;
    case Kind::HighPass:
      b0 = b2 = (1 + c) / 2;
      b1 = -(1 + c);
      break;
    case Kind::BandPass:
      b0 = alpha;
      b1 = 0;
      b2 = -alpha;
      break;
  }
  const float a0 = 1 + alpha;
  b0_ = b0 / a0;
  b1_ = b1 / a0;
  b2_ = b2 / a0;
  a1_ = -2 * c / a0;
  a2_ = (1 - alpha) / a0;
}

float Biquad::Process(float x) {
  const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

// At 40 Hz a step lasts 551 samples; the floor of 1 keeps the modulo in Next valid for a very high
// `hz`. The first Next moves this draw into `from_`.
Wander::Wander(Rng& rng, float hz) : rng_(rng), period_(std::max(1, static_cast<int>(kSampleRate / hz))) {
  to_ = rng_.Noise();
}

float Wander::Next() {
  if (step_ == 0) {
    from_ = to_;
    to_ = rng_.Noise();
  }
  const float t = static_cast<float>(step_) / period_;
  step_ = (step_ + 1) % period_;
  // The curve is flat at both ends of a step, so the value turns without a corner where two steps
  // meet.
  const float smooth = t * t * (3 - 2 * t);
  return from_ + (to_ - from_) * smooth;
}

void AddWrapped(Signal& into, const Signal& event, int start) {
  const int n = static_cast<int>(into.size());
  if (n == 0) return;
  // `start` must not be negative. With 10 samples and a start of 8, an event of 4 lands on 8, 9, 0
  // and 1.
  for (std::size_t i = 0; i < event.size(); ++i) into[(start + static_cast<int>(i)) % n] += event[i];
}

float Peak(const Signal& signal) {
  float largest = 0;
  for (float s : signal) largest = std::max(largest, std::abs(s));
  return largest;
}

void Normalize(Signal& signal, float peak) {
  const float largest = Peak(signal);
  // Silence has no peak to scale by and is left as it is.
  if (largest <= 0) return;
  for (float& s : signal) s *= peak / largest;
}

void FadeEnds(Signal& signal, float inSeconds, float outSeconds) {
  const int n = static_cast<int>(signal.size());
  // A fade longer than the signal is cut to its length; one of zero samples skips its loop, and so
  // the division.
  const int in = std::min(n, Samples(inSeconds));
  const int out = std::min(n, Samples(outSeconds));
  for (int i = 0; i < in; ++i) signal[i] *= static_cast<float>(i) / in;
  for (int i = 0; i < out; ++i) signal[n - 1 - i] *= static_cast<float>(i) / out;
}

Signal Decimate(const Signal& signal, int factor, bool loop) {
  if (factor <= 1) return signal;
  // Two low-passes in a row at 0.42 of the new rate keep what is left above it faint.
  const float corner = 0.21f * kSampleRate / float(factor);
  Biquad first(Biquad::Kind::LowPass, corner, 0.6f);
  Biquad second(Biquad::Kind::LowPass, corner, 0.6f);
  auto filter = [&](float x) { return second.Process(first.Process(x)); };
  if (loop)
    for (float s : signal) filter(s);  // a first turn, so the filter enters the loop settled
  Signal out;
  out.reserve(signal.size() / std::size_t(factor) + 1);
  for (std::size_t i = 0; i < signal.size(); ++i) {
    // Dropped samples pass through the filter too, since its history has to run at the full rate.
    const float y = filter(signal[i]);
    if (i % std::size_t(factor) == 0) out.push_back(y);
  }
  return out;
}

}  // namespace soundgen
