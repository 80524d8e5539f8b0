#pragma once

#include "engine/scene/Behaviour.h"

namespace kw {
class AudioMixer;
}

// Connects the volume slider of the settings menu to the game's audio mixer. The slider
// defines the range, in the mixer's own unit (decibels); it starts at the mixer's volume.
class VolumeController : public kw::Behaviour {
 public:
  // Listener of the slider's value changes.
  void SetVolume(float val);

  kw::AudioMixer* audioMixer = nullptr;

  void Awake() override;
};
