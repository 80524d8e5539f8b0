/*
 * Keeps one volume in decibels, turns it into a linear gain and moves it to and from the
 * preference store as text. SetFloat is the single path that changes it, also when loading, so
 * clamping and the change callback apply there too. A value that clamps to the current one
 * succeeds without the callback.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace kw {

float DecibelsToGain(float decibels) {
  // Negated so that NaN is silent too; -20 dB gives 10^-1 = 0.1.
  if (!(decibels > kMinDecibels)) return 0.0f;
  return std::pow(10.0f, std::min(decibels, kMaxDecibels) / 20.0f);
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
  if (name != kVolume) {
    Log::Warning("audio mixer: no exposed parameter \"" + std::string(name) + "\"");
    return false;
  }
  if (!std::isfinite(value)) {
    Log::Warning("audio mixer: \"volume\" must be a number of decibels, not " + std::to_string(value));
    return false;
  }
  const float clamped = std::clamp(value, kMinDecibels, kMaxDecibels);
  if (clamped == volumeDb_) return true;
  volumeDb_ = clamped;
  if (onChange_) onChange_(*this);
  return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
  if (name != kVolume) return false;
  value = volumeDb_;
  return true;
}

bool AudioMixer::LoadVolumeFromPrefs(const Prefs& prefs) {
  const std::string key(kVolumePrefsKey);
  if (!prefs.HasKey(key)) return false;
  const std::string text = prefs.GetString(key);
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be one number: "-12dB" stops at the "d" and is refused.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    Log::Warning(prefs.path().string() + ": key \"" + key + "\": \"" + text +
                 "\" is not a volume in decibels; keeping " + std::to_string(volumeDb_) + " dB");
    return false;
  }
  return SetFloat(kVolume, value);
}

void AudioMixer::SaveVolumeToPrefs(Prefs& prefs) const {
  char buffer[32];
  // Writes the shortest text that reads back as the same float.
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, volumeDb_);
  (void)error;  // 32 bytes always hold a float
  prefs.SetString(std::string(kVolumePrefsKey), std::string(buffer, end));
}

}  // namespace kw
