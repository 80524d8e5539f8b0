#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kw {

class Prefs;

constexpr float kMinDecibels = -80.0f;  // silent
constexpr float kMaxDecibels = 0.0f;

// 10^(dB/20), with -80 dB and below exactly silent.
float DecibelsToGain(float decibels);

// The game's mixer. Its one exposed parameter, "volume", is the master volume in decibels
// (-80 to 0) and scales every sound.
class AudioMixer {
 public:
  static constexpr std::string_view kVolume = "volume";
  // The preference-store key the volume is kept under, as decimal text of decibels.
  static constexpr std::string_view kVolumePrefsKey = "AudioMixerVolume";

  // Sets an exposed parameter; values are clamped to its range. False (with a warning) for
  // a name the mixer does not expose or a value that is not a number.
  bool SetFloat(std::string_view name, float value);
  // False when the mixer exposes no such parameter; `value` is then left as it was.
  bool GetFloat(std::string_view name, float& value) const;

  float volumeDecibels() const { return volumeDb_; }
  float masterGain() const { return DecibelsToGain(volumeDb_); }

  // Restores the volume kept in the store; false (and the volume unchanged) when the key
  // is missing, or, with a warning naming the file and key, when its text is not a number.
  bool LoadVolumeFromPrefs(const Prefs& prefs);
  // Writes the volume into the store (in memory; Prefs::Save writes the file).
  void SaveVolumeToPrefs(Prefs& prefs) const;

  // Called after every change of a parameter.
  void SetOnChange(std::function<void(const AudioMixer&)> onChange) { onChange_ = std::move(onChange); }

 private:
  float volumeDb_ = kMaxDecibels;
  std::function<void(const AudioMixer&)> onChange_;
};

}  // namespace kw
