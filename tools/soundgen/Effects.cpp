// The one-off sounds: pick-up, throw, hit, death and the caption swell.
#include <algorithm>
#include <cmath>

#include "Sounds.h"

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

Signal CaptionSwell() {
  // A soft A-major pad that rises for two seconds and settles away.
  constexpr float kNotes[] = {220.0f, 329.63f, 440.0f, 554.37f};
  Signal out(Samples(3.0f));
  Biquad soften(Biquad::Kind::LowPass, 2500, 0.7f);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = Seconds(int(i));
    float s = 0;
    for (float hz : kNotes) s += std::sin(2 * kPi * hz * 0.997f * t) + std::sin(2 * kPi * hz * 1.003f * t);
    const float rise = std::clamp(t / 2.2f, 0.0f, 1.0f);
    const float fall = t < 2.2f ? 1.0f : 0.5f + 0.5f * std::cos(kPi * (t - 2.2f) / 0.8f);
    out[i] = soften.Process(s * rise * rise * (3 - 2 * rise) * fall);
  }
  Normalize(out, 0.6f);
  return out;
}

std::vector<Sound> MakeAllSounds() {
  return {
      {"FlameLoop", FlameLoop(), true}, {"PickUp", PickUp(), false},
      {"Throw", Throw(), false},        {"Hit", Hit(), false},
      {"Death", Death(), false},        {"CaptionSwell", CaptionSwell(), false},
      {"NightLoop", NightLoop(), true},
  };
}

}  // namespace soundgen
