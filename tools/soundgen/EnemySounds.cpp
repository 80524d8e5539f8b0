// The enemies' and world entities' sounds: attacks, hurts and deaths.
#include <cmath>

#include "Sounds.h"
#include "Voice.h"

namespace soundgen {

namespace {

// Leaves shaken: many tiny dry bursts over `seconds`, thinning out.
Signal Rustle(Rng& rng, float seconds, float density) {
  Signal out(Samples(seconds));
  const int grains = int(density * seconds);
  for (int k = 0; k < grains; ++k) {
    const float at = seconds * std::pow(rng.Uniform(), 1.6f);
    const float fade = 1 - at / seconds;
    Mix(out, Burst(rng, 0.015f, Biquad::Kind::BandPass, rng.Range(2000, 5000), 1.2f, 0.001f, 0.004f),
        rng.Range(0.3f, 1.0f) * fade, at);
  }
  out.resize(Samples(seconds));
  return out;
}

// A creak: clicks of a hollow body, closer together in the middle.
Signal Creak(Rng& rng, float seconds, float hz) {
  Signal out(Samples(seconds));
  float t = 0;
  while (t < seconds - 0.01f) {
    const float u = t / seconds;
    Mix(out, Burst(rng, 0.008f, Biquad::Kind::BandPass, hz * (1 + 0.2f * u), 4.0f, 0.0003f, 0.002f),
        std::sin(kPi * u), t);
    t += 0.006f + 0.025f * std::abs(2 * u - 1);
  }
  out.resize(Samples(seconds));
  return out;
}

// A growl: a low buzzing voice with a wavering pitch, through a mouth that opens and shuts.
Signal Growl(Rng& rng, float seconds, float fromHz, float toHz, float attack, float release) {
  Signal out(Samples(seconds));
  Biquad mouth(Biquad::Kind::LowPass, 400, 1.2f);
  Wander waver(rng, 9);
  float phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = float(i) / kSampleRate, u = t / seconds;
    const float hz = fromHz * std::pow(toHz / fromHz, u) * (1 + 0.06f * waver.Next());
    phase += hz / kSampleRate;
    const float saw = 2 * (phase - std::floor(phase)) - 1;
    if (i % 16 == 0) mouth.Tune(300 + 900 * std::sin(kPi * u), 1.2f);
    const float env = std::min(1.0f, t / attack) * std::min(1.0f, (seconds - t) / release);
    out[i] = env * mouth.Process(saw + 0.3f * rng.Noise());
  }
  return out;
}

}  // namespace

Signal BushStrike() {
  // The bush lashes out: a whip of thorny branches cracking through the air, leaves after it.
  Rng rng(0xB057);
  Signal out = Burst(rng, 0.09f, Biquad::Kind::BandPass, 1.5f, 0.05f, 0.02f,
                     [](float u) { return 500 * std::pow(9.0f, u); });
  Mix(out, Burst(rng, 0.02f, Biquad::Kind::HighPass, 2000, 0.7f, 0.0005f, 0.004f), 1.2f, 0.07f);
  Mix(out, Rustle(rng, 0.3f, 160), 0.5f, 0.07f);
  FadeEnds(out, 0, 0.03f);
  Normalize(out, 0.8f);
  return out;
}

Signal BushHurt() {
  // A hit bush: leaves thrashing and a thin squeak.
  Rng rng(0xB0A7);
  Signal out = Rustle(rng, 0.3f, 200);
  Mix(out, LowPassed(Glide(0.2f, 900, 1400, 0.06f, 0.005f, 0.06f, 0.4f), 3500), 0.45f, 0.01f);
  FadeEnds(out, 0, 0.03f);
  Normalize(out, 0.7f);
  return out;
}

Signal BushDie() {
  // A bush giving up: a long rustle falling silent and a squeak sinking away.
  Rng rng(0xB0D1);
  Signal out = Rustle(rng, 0.9f, 140);
  Mix(out, LowPassed(Glide(0.7f, 1100, 300, 0.6f, 0.01f, 0.25f, 0.4f), 3000), 0.5f, 0.05f);
  FadeEnds(out, 0, 0.1f);
  Normalize(out, 0.7f);
  return out;
}

Signal TerrorCharge() {
  // The huge terror winds up its dash: a growl swelling and rising for two seconds.
  Rng rng(0x7C4A);
  Signal out = Growl(rng, 1.9f, 48, 85, 1.2f, 0.2f);
  Mix(out, Burst(rng, 1.9f, Biquad::Kind::LowPass, 0.7f, 1.5f, 1.0f, [](float u) { return 90 + 200 * u; }),
      1.5f);
  FadeEnds(out, 0, 0.05f);  // the rumble would stop with a click
  Normalize(out, 0.8f);
  return out;
}

Signal TerrorDash() {
  // The dash itself: a roar and a rush of air going past.
  Rng rng(0x7DA5);
  Signal out = Growl(rng, 0.8f, 95, 60, 0.03f, 0.3f);
  Mix(out,
      Burst(rng, 0.8f, Biquad::Kind::BandPass, 0.9f, 0.08f, 0.25f,
            [](float u) { return 300 + 1200 * std::sin(kPi * u); }),
      0.8f);
  FadeEnds(out, 0, 0.05f);  // the rumble would stop with a click
  Normalize(out, 0.85f);
  return out;
}

Signal TerrorHurt() {
  // A deep groan, wavering down.
  Rng rng(0x7E27);
  Signal out = Growl(rng, 0.55f, 120, 70, 0.02f, 0.25f);
  FadeEnds(out, 0, 0.05f);  // the rumble would stop with a click
  Normalize(out, 0.8f);
  return out;
}

Signal TerrorDie() {
  // A long falling roar that sinks into a rumble.
  Rng rng(0x7D1E);
  Signal out = Growl(rng, 1.6f, 100, 32, 0.05f, 0.8f);
  Mix(out, Burst(rng, 1.6f, Biquad::Kind::LowPass, 120, 0.7f, 0.1f, 0.5f), 2.0f);
  FadeEnds(out, 0, 0.05f);  // the rumble would stop with a click
  Normalize(out, 0.85f);
  return out;
}

Signal WoodHurt() {
  // A living wood knocked: a hollow log's knock and a small creak.
  Rng rng(0x3007);
  Signal out = Burst(rng, 0.15f, Biquad::Kind::BandPass, 320, 6.0f, 0.001f, 0.035f);
  Mix(out, Glide(0.15f, 300, 230, 0.1f, 0.001f, 0.04f, 0.6f), 0.5f);
  Mix(out, Creak(rng, 0.18f, 1100), 0.5f, 0.08f);
  FadeEnds(out, 0, 0.03f);
  Normalize(out, 0.75f);
  return out;
}

Signal WoodDie() {
  // A living wood falls: a long creak, then a crack and a thump on the ground.
  Rng rng(0x30D1);
  Signal out = Creak(rng, 0.6f, 800);
  Mix(out, Burst(rng, 0.05f, Biquad::Kind::HighPass, 1500, 0.7f, 0.0005f, 0.01f), 1.0f, 0.55f);
  Mix(out, Burst(rng, 0.3f, Biquad::Kind::LowPass, 250, 0.7f, 0.002f, 0.07f), 1.6f, 0.6f);
  FadeEnds(out, 0, 0.05f);
  Normalize(out, 0.75f);
  return out;
}

Signal WoodEat() {
  // Two wet munches of a red fruit.
  Rng rng(0x3EA7);
  Signal out;
  for (int k = 0; k < 2; ++k) {
    Mix(out, Burst(rng, 0.09f, Biquad::Kind::BandPass, 700, 1.5f, 0.005f, 0.025f), 1.0f, 0.16f * k);
    Mix(out, Burst(rng, 0.04f, Biquad::Kind::HighPass, 3000, 0.7f, 0.002f, 0.008f), 0.4f, 0.16f * k + 0.01f);
  }
  FadeEnds(out, 0, 0.02f);
  Normalize(out, 0.6f);
  return out;
}

Signal TreeKnock() {
  // A tree or a nest struck: a hollow knock and a rattle of twigs.
  Rng rng(0x73EE);
  Signal out = Burst(rng, 0.2f, Biquad::Kind::BandPass, 240, 5.0f, 0.001f, 0.05f);
  Mix(out, Glide(0.2f, 190, 150, 0.1f, 0.001f, 0.05f, 0.6f), 0.5f);
  Mix(out, Rustle(rng, 0.22f, 120), 0.35f, 0.03f);
  FadeEnds(out, 0, 0.03f);
  Normalize(out, 0.75f);
  return out;
}

}  // namespace soundgen
