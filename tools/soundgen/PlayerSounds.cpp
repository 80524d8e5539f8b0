// The player's sounds: its steps, what it does with items and weapons, its hurt, death and return.
#include <algorithm>
#include <cmath>

#include "Sounds.h"
#include "Voice.h"

namespace soundgen {

namespace {

float Seconds(int i) { return float(i) / kSampleRate; }

}  // namespace

Signal PickUp() {
  // Two bright rising notes, B5 then F#6.
  Signal out(Samples(0.18f));
  float phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = Seconds(int(i));
    const bool second = t >= 0.06f;
    phase += 2 * kPi * (second ? 1480.0f : 988.0f) / kSampleRate;
    const float since = second ? t - 0.06f : t;
    const float env = std::min(1.0f, since / 0.003f) * std::exp(-since / (second ? 0.05f : 0.03f));
    out[i] = env * (std::sin(phase) + 0.25f * std::sin(2 * phase) + 0.1f * std::sin(3 * phase));
  }
  FadeEnds(out, 0.0f, 0.01f);
  Normalize(out, 0.7f);
  return out;
}

Signal Throw() {
  // A whoosh: noise through a band that sweeps up and back down as it swells and fades.
  Rng rng(0x7A20);
  Signal out(Samples(0.4f));
  Biquad band(Biquad::Kind::BandPass, 400, 1.2f);
  const float length = float(out.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float u = float(i) / length;
    if (i % 16 == 0) band.Tune(400 * std::pow(6.0f, std::sin(kPi * std::pow(u, 0.8f))), 1.2f);
    const float env = std::pow(u, 0.6f) * std::pow(1 - u, 1.4f);
    out[i] = env * band.Process(rng.Noise());
  }
  Normalize(out, 0.7f);
  return out;
}

Signal Hit() {
  // A thud (a falling low tone) under a crack (a burst of bright noise) and a woody knock.
  Rng rng(0x4177);
  Signal out(Samples(0.35f));
  Biquad crack(Biquad::Kind::HighPass, 2200, 0.7f);
  Biquad knock(Biquad::Kind::BandPass, 650, 1.5f);
  float phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = Seconds(int(i));
    phase += 2 * kPi * (45 + 65 * std::exp(-t / 0.05f)) / kSampleRate;
    const float thud = std::sin(phase) * std::exp(-t / 0.09f);
    const float bright = crack.Process(rng.Noise()) * std::exp(-t / 0.012f);
    const float wood = knock.Process(rng.Noise()) * std::exp(-t / 0.03f);
    out[i] = thud + 0.9f * bright + 1.2f * wood;
  }
  FadeEnds(out, 0.0005f, 0.03f);
  Normalize(out, 0.9f);
  return out;
}

Signal Death() {
  // A sigh gliding down with a little vibrato, while the flame fizzles out in sparse hiss.
  Rng rng(0xDEA7);
  Signal out(Samples(1.3f));
  Biquad fizz(Biquad::Kind::HighPass, 3000, 0.7f);
  Biquad soften(Biquad::Kind::LowPass, 5000, 0.7f);
  const float length = float(out.size()) / kSampleRate;
  float phase = 0;
  float sparkle = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = Seconds(int(i));
    const float hz =
        520 * std::pow(110.0f / 520.0f, std::min(1.0f, t / 1.1f)) * (1 + 0.02f * std::sin(2 * kPi * 6 * t));
    phase += 2 * kPi * hz / kSampleRate;
    const float voiceEnv = std::min(1.0f, t / 0.02f) * std::pow(1 - t / length, 1.5f);
    const float voice = voiceEnv * (std::sin(phase) + std::sin(3 * phase) / 9);
    if (rng.Uniform() < 0.002f) sparkle = rng.Range(0.5f, 1.0f);  // a sputter
    sparkle *= 0.995f;
    const float fizzEnv = std::sin(kPi * std::min(1.0f, t / length)) * (0.3f + sparkle);
    out[i] = soften.Process(0.6f * voice + 0.5f * fizzEnv * fizz.Process(rng.Noise()));
  }
  FadeEnds(out, 0.005f, 0.05f);
  Normalize(out, 0.75f);
  return out;
}

Signal Step() {
  // A soft footfall on leaf litter: a dull thump and a few dry crunches.
  Rng rng(0x57E9);
  Signal out = Burst(rng, 0.11f, Biquad::Kind::LowPass, 700, 0.7f, 0.004f, 0.02f);
  for (int k = 0; k < 4; ++k)
    Mix(out, Burst(rng, 0.02f, Biquad::Kind::BandPass, rng.Range(2500, 4500), 1.5f, 0.001f, 0.004f),
        rng.Range(0.25f, 0.5f), rng.Range(0.005f, 0.06f));
  FadeEnds(out, 0, 0.01f);
  Normalize(out, 0.5f);
  return out;
}

Signal PackageFull() {
  // "No room": two dull low notes, the second lower, like a knock on a full chest.
  Signal out = LowPassed(Glide(0.11f, 220, 210, 0.1f, 0.004f, 0.04f, 0.8f), 1400);
  Mix(out, LowPassed(Glide(0.16f, 165, 150, 0.15f, 0.004f, 0.05f, 0.8f), 1200), 1.0f, 0.12f);
  FadeEnds(out, 0, 0.02f);
  Normalize(out, 0.6f);
  return out;
}

Signal HitStone() {
  // A stone's clack: a hard click ringing high, over a short low knock.
  Rng rng(0x5701);
  Signal out = Burst(rng, 0.02f, Biquad::Kind::HighPass, 3000, 0.7f, 0.0005f, 0.003f);
  Mix(out, Burst(rng, 0.16f, Biquad::Kind::BandPass, 2300, 9.0f, 0.001f, 0.03f), 2.5f);
  Mix(out, Glide(0.12f, 160, 90, 0.06f, 0.001f, 0.03f, 0.2f), 0.8f);
  FadeEnds(out, 0, 0.02f);
  Normalize(out, 0.85f);
  return out;
}

Signal HitStick() {
  // A stick's thwack: a woody knock with a bright crack on top.
  Rng rng(0x571C);
  Signal out = Burst(rng, 0.2f, Biquad::Kind::BandPass, 520, 3.0f, 0.001f, 0.045f);
  Mix(out, Glide(0.2f, 210, 120, 0.08f, 0.001f, 0.05f, 0.4f), 0.7f);
  Mix(out, Burst(rng, 0.03f, Biquad::Kind::HighPass, 2500, 0.7f, 0.0005f, 0.006f), 0.6f);
  FadeEnds(out, 0, 0.03f);
  Normalize(out, 0.85f);
  return out;
}

Signal HitSpear() {
  // A spear going in: a quick swish, then a deep thunk and a leafy shiver.
  Rng rng(0x5BEA);
  Signal out = Burst(rng, 0.07f, Biquad::Kind::BandPass, 1.5f, 0.03f, 0.02f,
                     [](float u) { return 3500 * std::pow(0.35f, u); });
  Mix(out, Glide(0.25f, 150, 65, 0.1f, 0.001f, 0.07f, 0.5f), 1.1f, 0.05f);
  Mix(out, Burst(rng, 0.1f, Biquad::Kind::BandPass, 900, 2.0f, 0.001f, 0.03f), 0.8f, 0.05f);
  Mix(out, Burst(rng, 0.2f, Biquad::Kind::BandPass, 4000, 1.0f, 0.02f, 0.05f), 0.25f, 0.08f);
  FadeEnds(out, 0, 0.03f);
  Normalize(out, 0.85f);
  return out;
}

Signal PlayerHurt() {
  // The flame is struck: a sizzle like water on embers, and a soft gasp falling.
  Rng rng(0x4E27);
  Signal out(Samples(0.4f));
  Biquad hiss(Biquad::Kind::HighPass, 2800, 0.7f);
  Wander flutter(rng, 40);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = float(i) / kSampleRate;
    out[i] = Envelope(t, 0.005f, 0.12f) * (0.6f + 0.4f * flutter.Next()) * hiss.Process(rng.Noise());
  }
  Mix(out, LowPassed(Glide(0.3f, 600, 300, 0.25f, 0.01f, 0.08f, 0.5f), 2000), 0.5f);
  FadeEnds(out, 0, 0.04f);
  Normalize(out, 0.75f);
  return out;
}

Signal Burn() {
  // An item thrown on the flame: a whoomph of air rising into a roar, then crackles.
  Rng rng(0xB0B5);
  Signal out = Burst(rng, 0.7f, Biquad::Kind::LowPass, 0.8f, 0.06f, 0.2f,
                     [](float u) { return 250 + 1800 * std::sin(kPi * std::min(1.0f, u * 1.6f)); });
  Mix(out, Glide(0.5f, 70, 140, 0.15f, 0.03f, 0.15f, 0.3f), 0.5f);
  for (int k = 0; k < 14; ++k)
    Mix(out, Burst(rng, 0.01f, Biquad::Kind::HighPass, rng.Range(1500, 4500), 0.7f, 0.0003f, 0.0015f),
        rng.Range(0.4f, 1.0f), rng.Range(0.1f, 0.6f));
  FadeEnds(out, 0, 0.08f);
  Normalize(out, 0.8f);
  return out;
}

Signal Discard() {
  // An item tossed away: a short swish down and a soft landing.
  Rng rng(0xD15C);
  Signal out = Burst(rng, 0.12f, Biquad::Kind::BandPass, 1.4f, 0.04f, 0.03f,
                     [](float u) { return 2200 * std::pow(0.4f, u); });
  Mix(out, Burst(rng, 0.12f, Biquad::Kind::LowPass, 400, 0.7f, 0.002f, 0.03f), 1.2f, 0.12f);
  FadeEnds(out, 0, 0.02f);
  Normalize(out, 0.6f);
  return out;
}

Signal SpeedUp() {
  // The glow potion: a bubbling run of notes up, and a shimmer.
  Rng rng(0x5EED);
  constexpr float kNotes[] = {523.25f, 659.25f, 783.99f, 1046.5f, 1318.5f};
  Signal out;
  for (int k = 0; k < 5; ++k)
    Mix(out, Glide(0.2f, kNotes[k] * 0.9f, kNotes[k], 0.03f, 0.004f, 0.05f, 0.2f), 0.6f, 0.06f * k);
  Mix(out, Burst(rng, 0.5f, Biquad::Kind::BandPass, 4000, 2.0f, 0.15f, 0.12f), 0.5f, 0.1f);
  FadeEnds(out, 0, 0.05f);
  Normalize(out, 0.6f);
  return out;
}

Signal Respawn() {
  // The flame catches again: a breath of air swelling up into a bright note.
  Rng rng(0x2E5B);
  Signal out = Burst(rng, 1.2f, Biquad::Kind::BandPass, 1.2f, 0.6f, 0.25f,
                     [](float u) { return 250 * std::pow(12.0f, std::min(1.0f, u * 1.4f)); });
  Mix(out, LowPassed(Glide(0.9f, 220, 660, 0.6f, 0.5f, 0.25f, 0.4f), 3000), 0.6f, 0.1f);
  Mix(out, Bell(0.8f, 1318.5f, 0.3f), 0.3f, 0.6f);
  FadeEnds(out, 0, 0.1f);
  Normalize(out, 0.7f);
  return out;
}

Signal FeedSpark() {
  // The flame feeds the spark: a soft rush into two ringing notes.
  Rng rng(0xF33D);
  Signal out = Burst(rng, 0.3f, Biquad::Kind::BandPass, 1.2f, 0.15f, 0.06f,
                     [](float u) { return 600 * std::pow(5.0f, u); });
  Mix(out, Bell(0.9f, 1318.5f, 0.35f), 0.7f, 0.15f);
  Mix(out, Bell(0.8f, 1975.5f, 0.3f), 0.5f, 0.25f);
  FadeEnds(out, 0, 0.1f);
  Normalize(out, 0.65f);
  return out;
}

Signal TowerEnter() {
  // Into the light tower: a heavy door's creak and a warm hum of the room.
  Rng rng(0x70E2);
  Signal out(Samples(0.9f));
  // A creak is a run of clicks that slows down.
  for (float t = 0; t < 0.45f; t += 0.008f + 0.06f * t)
    Mix(out, Burst(rng, 0.006f, Biquad::Kind::BandPass, 900, 3.0f, 0.0003f, 0.002f), 0.6f, t);
  Mix(out, LowPassed(Glide(0.8f, 110, 110, 0, 0.2f, 0.35f, 0.6f), 900), 0.5f, 0.1f);
  FadeEnds(out, 0, 0.1f);
  Normalize(out, 0.6f);
  return out;
}

}  // namespace soundgen
