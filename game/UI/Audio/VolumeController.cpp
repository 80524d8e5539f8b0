/*
 * Shows the mixer's volume on the slider once, then passes each slider change to the mixer.
 */
#include "game/UI/Audio/VolumeController.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Slider.h"

void VolumeController::Awake() {
  audioMixer = &kw::AudioSystem::Of(world()).mixer();
  if (auto* slider = gameObject().GetComponent<kw::Slider>()) {
    // Set without notifying, so that showing the volume does not count as a change by the user.
    slider->SetValueWithoutNotify(audioMixer->volumeDecibels());
    slider->onValueChanged.AddListener(*this, [this](float val) { SetVolume(val); });
  }
}

void VolumeController::SetVolume(float val) {
  if (audioMixer) audioMixer->SetFloat(kw::AudioMixer::kVolume, val);
}
