#pragma once

#include <functional>

#include "Synth.h"

namespace soundgen {

// Building blocks the one-off sounds are made of. Times are seconds; every shape starts at 0.

// A quick rise over `attack`, then an exponential fall with time constant `decay`.
float Envelope(float t, float attack, float decay);

// A tone gliding exponentially from `fromHz` to `toHz` over `glide` seconds (then holding),
// shaped by Envelope(attack, decay). `overtones` adds the 2nd and 3rd harmonics (0 pure, 1 bright).
Signal Glide(float seconds, float fromHz, float toHz, float glide, float attack, float decay,
             float overtones = 0.3f);

// Filtered noise shaped by Envelope(attack, decay); `tune` (0..1 through the sound) may move the
// filter's corner: it returns the corner in Hz, and is asked every 16 samples.
Signal Burst(Rng& rng, float seconds, Biquad::Kind kind, float q, float attack, float decay,
             const std::function<float(float)>& tune);
inline Signal Burst(Rng& rng, float seconds, Biquad::Kind kind, float hz, float q, float attack,
                    float decay) {
  return Burst(rng, seconds, kind, q, attack, decay, [hz](float) { return hz; });
}

// A bell-like note: a few inharmonic partials, each dying at its own rate.
Signal Bell(float seconds, float hz, float decay);

// Adds `sound` × `gain` into `into` from `atSeconds` on, growing `into` where it runs past its end.
void Mix(Signal& into, const Signal& sound, float gain, float atSeconds = 0);

// The same signal through a low-pass at `hz`.
Signal LowPassed(Signal signal, float hz);

}  // namespace soundgen
