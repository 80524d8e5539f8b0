#pragma once

#include <string>

#include "engine/audio/WavReader.h"

namespace kw {

// A loaded sound, named by its resource path ("Audio/FlameLoop"). Made and cached by
// AudioSystem::LoadClip; the samples stay in memory so the clip can be played again after
// the sound device comes and goes.
class AudioClip {
 public:
  AudioClip(std::string path, PcmSound sound) : path_(std::move(path)), sound_(std::move(sound)) {}

  const std::string& path() const { return path_; }
  const PcmSound& sound() const { return sound_; }
  int channels() const { return sound_.channels; }
  int sampleRate() const { return sound_.sampleRate; }
  // Seconds at normal pitch.
  float length() const { return sound_.seconds(); }

 private:
  friend class AudioSystem;

  std::string path_;
  PcmSound sound_;
  mutable unsigned buffer_ = 0;  // OpenAL buffer while a device is open, else 0
};

}  // namespace kw
