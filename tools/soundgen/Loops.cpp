// The two seamless loops: the crackling flame the player carries and the night forest around it.
#include <cmath>

#include "Loop.h"
#include "Sounds.h"

namespace soundgen {

namespace {

// A short crackle: a burst of bright noise dying within milliseconds.
Signal Crackle(Rng& rng, float amplitude) {
  const float tau = rng.Range(0.0008f, 0.003f);
  Signal pop(Samples(tau * 6));
  Biquad bright(Biquad::Kind::HighPass, rng.Range(1500, 5000), 0.7f);
  for (std::size_t i = 0; i < pop.size(); ++i)
    pop[i] = bright.Process(rng.Noise()) * amplitude * std::exp(-float(i) / (tau * kSampleRate));
  return pop;
}

// Somewhere in the loop where an event of `length` samples does not straddle the seam.
int AwayFromSeam(Rng& rng, int loopLength, int length) {
  const int margin = Samples(0.02f);
  return margin + int(rng.Uniform() * float(loopLength - length - 2 * margin));
}

}  // namespace

Signal FlameLoop() {
  Rng rng(0xF1A3E);
  const int n = Samples(2.5f), overlap = Samples(0.3f);
  Signal bed(n + overlap);
  Biquad roar(Biquad::Kind::LowPass, 320, 0.7f);
  Biquad hiss(Biquad::Kind::BandPass, 1800, 0.8f);
  Wander flicker(rng, 7), breath(rng, 1.3f);
  for (float& s : bed) {
    const float amp = 0.75f + 0.25f * flicker.Next();
    s = amp * (4.0f * roar.Process(rng.Noise()) * (0.85f + 0.15f * breath.Next()) +
               0.15f * hiss.Process(rng.Noise()));
  }
  Signal loop = MakeSeamless(bed, n, overlap);

  // Crackles: many small ones, and a few snaps of several pops in quick succession.
  for (int k = 0; k < 36; ++k) {
    const float a = rng.Range(0.3f, 0.9f);
    const Signal pop = Crackle(rng, 0.55f * a * a);
    AddWrapped(loop, pop, AwayFromSeam(rng, n, int(pop.size())));
  }
  for (int k = 0; k < 5; ++k) {
    const int at = AwayFromSeam(rng, n, Samples(0.06f));
    const int pops = 3 + int(rng.Uniform() * 3);
    for (int p = 0; p < pops; ++p)
      AddWrapped(loop, Crackle(rng, rng.Range(0.5f, 1.0f)), at + int(rng.Uniform() * Samples(0.04f)));
  }
  Normalize(loop, 0.8f);
  return loop;
}

Signal NightLoop() {
  Rng rng(0x516E7);
  const int n = Samples(4.0f), overlap = Samples(0.5f);
  Signal bed(n + overlap);
  Biquad gust(Biquad::Kind::BandPass, 300, 0.9f);
  Biquad rumble(Biquad::Kind::LowPass, 140, 0.7f);
  Wander pitch(rng, 0.35f), strength(rng, 0.25f);
  for (std::size_t i = 0; i < bed.size(); ++i) {
    const float p = pitch.Next();
    if (i % 32 == 0) gust.Tune(320 + 180 * p, 0.9f);
    const float amp = 0.55f + 0.45f * strength.Next();
    bed[i] = amp * (gust.Process(rng.Noise()) + 1.5f * rumble.Process(rng.Noise()));
  }
  Signal loop = MakeSeamless(bed, n, overlap);

  // Crickets: chirps of three to five quick pulses, some near, most far off.
  const int pulse = Samples(0.014f), gap = Samples(0.046f);
  for (int k = 0; k < 11; ++k) {
    const int pulses = 3 + int(rng.Uniform() * 3);
    const float hz = rng.Range(3600, 4300);
    const float amplitude = k % 4 == 0 ? rng.Range(0.12f, 0.2f) : rng.Range(0.04f, 0.1f);
    const int at = AwayFromSeam(rng, n, pulses * (pulse + gap));
    for (int p = 0; p < pulses; ++p) {
      Signal tone(pulse);
      for (int i = 0; i < pulse; ++i) {
        const float t = float(i) / pulse;
        const float env = std::sin(kPi * t);
        tone[i] = amplitude * env * env * std::sin(2 * kPi * hz * float(i) / kSampleRate);
      }
      AddWrapped(loop, tone, at + p * (pulse + gap));
    }
  }
  Normalize(loop, 0.3f);
  return loop;
}

}  // namespace soundgen
