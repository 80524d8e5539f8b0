/*
 * Turns a scene object's sound fields and calls into voices of the world's AudioSystem. Play keeps
 * the id of the clip's voice in voice_, while PlayOneShot collects its ids in oneShots_, so Stop
 * can end them all. Setters for volume, pitch, pan and loop store the field and pass the full
 * settings on to the clip's voice. Loading a clip creates the system if needed; Stop, the queries
 * and the setters only look it up.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace kw {

namespace {

// Joins the names from the root down, such as "Room/Torch/Flame", to tell in a load error which
// object asked.
std::string ObjectPath(const SceneObject& object) {
  std::string path = object.name();
  for (const Transform* t = object.transform().parent(); t; t = t->parent())
    path = t->gameObject().name() + "/" + path;
  return path;
}

}  // namespace

void AudioSource::SetVolume(float volume) {
  // The finite test comes first because clamp would let NaN through.
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  ApplySettings();
}

void AudioSource::SetPitch(float pitch) {
  // Stored as given; AudioSystem bounds it when it is used.
  pitch_ = pitch;
  ApplySettings();
}

void AudioSource::SetPan(float pan) {
  pan_ = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
  ApplySettings();
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  ApplySettings();
}

void AudioSource::Play() {
  if (!isActiveAndEnabled() || clip_.empty()) return;
  auto clip = Load(clip_, "clip");
  AudioSystem& audio = AudioSystem::Of(world());
  // The old voice ends even when the new clip failed to load; voice_ is then 0.
  audio.Stop(voice_);
  voice_ = audio.Play(std::move(clip), settings());
}

void AudioSource::Stop() {
  AudioSystem* audio = system();
  if (!audio) return;
  audio->Stop(voice_);
  voice_ = 0;
  for (VoiceId shot : oneShots_) audio->Stop(shot);
  oneShots_.clear();
}

void AudioSource::PlayOneShot(std::string_view clipPath, float volumeScale) {
  if (!isActiveAndEnabled() || clipPath.empty()) return;
  auto clip = Load(clipPath, "PlayOneShot");
  AudioSystem& audio = AudioSystem::Of(world());
  // Forgets ended one-shots, or the list would grow with each call.
  std::erase_if(oneShots_, [&](VoiceId shot) { return !audio.IsPlaying(shot); });
  VoiceSettings shot = settings();
  shot.loop = false;
  // Scales above 1 are kept here: 0.5 × 3 = 1.5, which AudioSystem caps at 1.
  shot.volume *= std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
  if (VoiceId id = audio.Play(std::move(clip), shot)) oneShots_.push_back(id);
}

bool AudioSource::isPlaying() const {
  const AudioSystem* audio = system();
  return audio && audio->IsPlaying(voice_);
}

std::size_t AudioSource::playingOneShots() const {
  const AudioSystem* audio = system();
  if (!audio) return 0;
  return std::size_t(std::count_if(oneShots_.begin(), oneShots_.end(),
                                   [&](VoiceId shot) { return audio->IsPlaying(shot); }));
}

void AudioSource::OnEnable() {
  if (playOnAwake_) Play();
}

void AudioSource::OnDisable() { Stop(); }

VoiceSettings AudioSource::settings() const {
  return VoiceSettings{.volume = volume_, .pitch = pitch_, .pan = pan_, .loop = loop_};
}

std::shared_ptr<const AudioClip> AudioSource::Load(std::string_view path, std::string_view field) {
  const std::string user = "object \"" + ObjectPath(gameObject()) + "\", AudioSource " + std::string(field);
  return AudioSystem::Of(world()).LoadClip(path, user);
}

AudioSystem* AudioSource::system() const { return world().GetSystem<AudioSystem>(); }

void AudioSource::ApplySettings() {
  // One-shots are left out: they keep the settings they started with.
  if (AudioSystem* audio = voice_ ? system() : nullptr) audio->Change(voice_, settings());
}

}  // namespace kw
