/*
 * Turns a request for a clip into a single call to the audio system. A sound with a place is first
 * measured against the main camera's view to get its volume and pan. Both public functions end in
 * one helper, which drops silent requests and caps the volume at 1.
 */
#include "game/Utilities/GameSound.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"

namespace {

constexpr float kWidestPan = 0.6f;

void Play(kw::World& world, std::string_view clip, float volume, float pitch, float pan) {
  if (clip.empty() || volume <= 0) return;
  kw::AudioSystem::Of(world).PlayClip(clip, {.volume = std::min(volume, 1.0f), .pitch = pitch, .pan = pan},
                                      "a sound of the game");
}

}  // namespace

void PlaySound(kw::World& world, std::string_view clip, float volume, float pitch) {
  Play(world, clip, volume, pitch, 0);
}

void PlaySoundAt(kw::World& world, std::string_view clip, kw::Vec2 where, float volume, float pitch) {
  const kw::Camera* camera = kw::Camera::Main(world);
  if (!camera) return Play(world, clip, volume, pitch, 0);
  const kw::CameraPose view = camera->pose();
  const kw::Vec2 offset = where - view.centre;
  const kw::Vec2 half(view.size * camera->aspect(), view.size);
  // How far outside the view, along the axis it is furthest out on.
  const float outside = std::max({0.0f, std::abs(offset.x) - half.x, std::abs(offset.y) - half.y});
  // A sound 2 units outside the view carries 1 - 2 / 8 = 0.75; from 8 units on it carries 0 and
  // Play drops it.
  const float carry = std::clamp(1 - outside / kHearingMargin, 0.0f, 1.0f);
  // A view without width would mean a division by zero, so its sounds stay in the middle.
  const float pan = half.x > 0 ? std::clamp(offset.x / half.x, -1.0f, 1.0f) * kWidestPan : 0.0f;
  Play(world, clip, volume * carry, pitch, pan);
}
