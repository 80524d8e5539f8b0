/*
 * Makes tones, noise bursts and bell notes as separate signals, which Mix then layers into one
 * sound at chosen times. Glide and Burst take their loudness from Envelope, while Bell fades each
 * partial by itself. Burst draws from the caller's Rng, so the order of the bursts in a sound
 * decides the noise each one gets.
 */
#include "Voice.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

float Envelope(float t, float attack, float decay) {
  if (t < 0) return 0;
  const float rise = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
  // The fall starts only when the rise is done: with attack 0.01 and decay 0.04, the level is 1 at
  // 0.01 s and about 0.37 at 0.05 s.
  return rise * std::exp(-std::max(0.0f, t - attack) / decay);
}

Signal Glide(float seconds, float fromHz, float toHz, float glide, float attack, float decay,
             float overtones) {
  Signal out(Samples(seconds));
  float phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = float(i) / kSampleRate;
    const float u = glide > 0 ? std::min(1.0f, t / glide) : 1.0f;
    // Phase is summed step by step, so the wave stays unbroken while the pitch moves. Equal times
    // give equal ratios: 220 to 880 Hz passes 440 halfway. Both pitches must be above zero.
    phase += 2 * kPi * fromHz * std::pow(toHz / fromHz, u) / kSampleRate;
    const float tone =
        std::sin(phase) + overtones * (0.5f * std::sin(2 * phase) + 0.25f * std::sin(3 * phase));
    out[i] = Envelope(t, attack, decay) * tone;
  }
  return out;
}

Signal Burst(Rng& rng, float seconds, Biquad::Kind kind, float q, float attack, float decay,
             const std::function<float(float)>& tune) {
  Signal out(Samples(seconds));
  Biquad filter(kind, tune(0), q);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i % 16 == 0) filter.Tune(tune(float(i) / float(out.size())), q);
    out[i] = Envelope(float(i) / kSampleRate, attack, decay) * filter.Process(rng.Noise());
  }
  return out;
}

Signal Bell(float seconds, float hz, float decay) {
  // Partials of a small struck bar: 1, 2.76, 5.40 times the note.
  constexpr float kRatios[] = {1.0f, 2.76f, 5.40f};
  constexpr float kGains[] = {1.0f, 0.35f, 0.12f};
  Signal out(Samples(seconds));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = float(i) / kSampleRate;
    float s = 0;
    for (int k = 0; k < 3; ++k) {
      const float f = hz * kRatios[k];
      // Partials from 9922.5 Hz up are left out, clear of half the sample rate: a 1975.5 Hz note
      // loses its third, at about 10668 Hz. The third partial dies three times as fast as the
      // first.
      if (f < 0.45f * kSampleRate)
        s += kGains[k] * std::sin(2 * kPi * f * t) * std::exp(-t * (k + 1) / decay);
    }
    out[i] = std::min(1.0f, t / 0.002f) * s;
  }
  return out;
}

void Mix(Signal& into, const Signal& sound, float gain, float atSeconds) {
  const std::size_t start = static_cast<std::size_t>(Samples(atSeconds));
  // Growing with zeros leaves silence in any gap, and lets a sound start from an empty signal.
  // `atSeconds` must not be negative.
  if (into.size() < start + sound.size()) into.resize(start + sound.size(), 0.0f);
  for (std::size_t i = 0; i < sound.size(); ++i) into[start + i] += gain * sound[i];
}

Signal LowPassed(Signal signal, float hz) {
  Biquad filter(Biquad::Kind::LowPass, hz, 0.7f);
  for (float& s : signal) s = filter.Process(s);
  return signal;
}

}  // namespace soundgen
