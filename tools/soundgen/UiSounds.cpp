// The interface's sounds: taps, cell changes, panels and the dialogue.
#include <cmath>

#include "Sounds.h"
#include "Voice.h"

namespace soundgen {

Signal Tap() {
  // A soft wooden tick.
  Rng rng(0x7A9);
  Signal out = Glide(0.05f, 1500, 1200, 0.02f, 0.0005f, 0.008f, 0.2f);
  Mix(out, Burst(rng, 0.01f, Biquad::Kind::BandPass, 3000, 2.0f, 0.0003f, 0.002f), 0.4f);
  FadeEnds(out, 0, 0.01f);
  Normalize(out, 0.45f);
  return out;
}

Signal Select() {
  // A lighter, higher tick for moving along the package.
  Signal out = Glide(0.05f, 2100, 2300, 0.01f, 0.0005f, 0.006f, 0.1f);
  FadeEnds(out, 0, 0.01f);
  Normalize(out, 0.35f);
  return out;
}

Signal PanelOpen() {
  // Two soft notes up (G5, C6) over a breath of air.
  Rng rng(0x0BE7);
  Signal out = Glide(0.1f, 784, 784, 0, 0.004f, 0.04f, 0.2f);
  Mix(out, Glide(0.16f, 1046.5f, 1046.5f, 0, 0.004f, 0.06f, 0.2f), 1.0f, 0.07f);
  Mix(out,
      Burst(rng, 0.2f, Biquad::Kind::BandPass, 1.0f, 0.06f, 0.05f, [](float u) { return 1200 + 2500 * u; }),
      0.2f);
  FadeEnds(out, 0, 0.02f);
  Normalize(out, 0.45f);
  return out;
}

Signal PanelClose() {
  // The same two notes down (C6, G5), the air falling.
  Rng rng(0xC105);
  Signal out = Glide(0.1f, 1046.5f, 1046.5f, 0, 0.004f, 0.04f, 0.2f);
  Mix(out, Glide(0.16f, 784, 784, 0, 0.004f, 0.06f, 0.2f), 1.0f, 0.07f);
  Mix(out,
      Burst(rng, 0.2f, Biquad::Kind::BandPass, 1.0f, 0.06f, 0.05f, [](float u) { return 3700 - 2500 * u; }),
      0.2f);
  FadeEnds(out, 0, 0.02f);
  Normalize(out, 0.45f);
  return out;
}

Signal DialogueAdvance() {
  // A soft pluck, like a page turned with a finger.
  Signal out = LowPassed(Glide(0.12f, 880, 860, 0.05f, 0.002f, 0.035f, 0.7f), 3000);
  FadeEnds(out, 0, 0.02f);
  Normalize(out, 0.4f);
  return out;
}

}  // namespace soundgen
