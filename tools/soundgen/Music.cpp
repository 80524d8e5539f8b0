// The music of the captions and the two endings.
#include <algorithm>
#include <cmath>

#include "Sounds.h"
#include "Voice.h"

namespace soundgen {

namespace {

// A soft chord of detuned sine pairs, faded in over `rise` and out over the last `fall` seconds.
Signal Pad(float seconds, std::initializer_list<float> notes, float rise, float fall) {
  Signal out(Samples(seconds));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = float(i) / kSampleRate;
    float s = 0;
    for (float hz : notes) s += std::sin(2 * kPi * hz * 0.997f * t) + std::sin(2 * kPi * hz * 1.003f * t);
    const float in = std::clamp(t / rise, 0.0f, 1.0f);
    const float out_ = std::clamp((seconds - t) / fall, 0.0f, 1.0f);
    out[i] = s * in * in * (3 - 2 * in) * out_ * out_;
  }
  return LowPassed(out, 2500);
}

}  // namespace

Signal CaptionSwell() {
  // A soft A-major pad that rises for two seconds and settles away.
  constexpr float kNotes[] = {220.0f, 329.63f, 440.0f, 554.37f};
  Signal out(Samples(3.0f));
  Biquad soften(Biquad::Kind::LowPass, 2500, 0.7f);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = float(i) / kSampleRate;
    float s = 0;
    for (float hz : kNotes) s += std::sin(2 * kPi * hz * 0.997f * t) + std::sin(2 * kPi * hz * 1.003f * t);
    const float rise = std::clamp(t / 2.2f, 0.0f, 1.0f);
    const float fall = t < 2.2f ? 1.0f : 0.5f + 0.5f * std::cos(kPi * (t - 2.2f) / 0.8f);
    out[i] = soften.Process(s * rise * rise * (3 - 2 * rise) * fall);
  }
  Normalize(out, 0.6f);
  return out;
}

Signal EndingA() {
  // The lighthouse is lit: bells climbing a C-major arpeggio over a chord that opens wide.
  constexpr float kArpeggio[] = {523.25f, 659.25f, 783.99f, 1046.5f, 1318.5f};
  Signal out = Pad(3.5f, {130.81f, 196.0f, 261.63f, 329.63f}, 1.2f, 1.4f);
  Normalize(out, 0.35f);
  for (int k = 0; k < 5; ++k) Mix(out, Bell(1.8f, kArpeggio[k], 0.8f), 0.22f, 0.2f + 0.28f * k);
  Mix(out, Bell(1.8f, 1046.5f, 1.0f), 0.2f, 1.6f);
  out.resize(Samples(3.5f));
  FadeEnds(out, 0, 0.3f);
  Normalize(out, 0.7f);
  return out;
}

Signal EndingB() {
  // Walking out of the dark: a quiet A-minor chord that turns to F, then rests on C.
  Signal out = Pad(1.4f, {220.0f, 261.63f, 329.63f}, 0.5f, 0.45f);
  Mix(out, Pad(1.4f, {174.61f, 220.0f, 261.63f}, 0.45f, 0.45f), 1.0f, 1.0f);
  Mix(out, Pad(1.6f, {130.81f, 196.0f, 261.63f, 329.63f}, 0.45f, 1.0f), 1.0f, 2.0f);
  Normalize(out, 0.4f);
  constexpr float kMelody[] = {659.25f, 587.33f, 523.25f};
  for (int k = 0; k < 3; ++k) Mix(out, Bell(1.4f, kMelody[k], 0.55f), 0.15f, 0.35f + 1.0f * k);
  out.resize(Samples(3.6f));
  FadeEnds(out, 0, 0.3f);
  Normalize(out, 0.6f);
  return out;
}

}  // namespace soundgen
