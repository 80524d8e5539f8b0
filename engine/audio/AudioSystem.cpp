/*
 * Plays clips as voices that exist with or without a sound device. BeginFrame advances each
 * voice's position by unscaled time; a voice with an OpenAL source ends when the source stops, one
 * without ends by that position alone. Play opens the device on demand, and BeginFrame tries again
 * while voices remain. Releasing the device drops sources and buffers but keeps voices and loaded
 * clips, so sound can resume where the clock stands. Clips are cached by path, and the mixer's
 * volume becomes the listener's gain.
 */
#include "engine/audio/AudioSystem.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/OggReader.h"
#include "engine/audio/internal/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/data/DataError.h"
#include "engine/scene/World.h"

namespace kw {

namespace {

// The lower bound keeps the pitch above zero, as OpenAL requires; NaN or infinity plays at normal
// pitch.
float SafePitch(float pitch) { return std::isfinite(pitch) ? std::clamp(pitch, 0.01f, 4.0f) : 1.0f; }
float SafeVolume(float volume) { return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f; }

}  // namespace

AudioSystem& AudioSystem::Of(World& world) {
  if (auto* audio = world.GetSystem<AudioSystem>()) return *audio;
  return world.AddSystem<AudioSystem>(world);
}

AudioSystem::AudioSystem(World& world) : world_(world) {
  if (Prefs* prefs = world_.prefs()) mixer_.LoadVolumeFromPrefs(*prefs);
  // Set after loading, so restoring the volume does not write it straight back.
  mixer_.SetOnChange([this](const AudioMixer&) { OnMixerChanged(); });
}

AudioSystem::~AudioSystem() { ReleaseDevice(); }

// Voices keep running silently while muted. Unmuting opens no device itself; that is left to Play
// and BeginFrame.
void AudioSystem::SetMuted(bool muted) {
  muted_ = muted;
  if (muted_) ReleaseDevice();
}

std::shared_ptr<const AudioClip> AudioSystem::LoadClip(std::string_view path, std::string_view user) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  const std::string context = "audio clip \"" + std::string(path) + "\"" +
                              (user.empty() ? "" : " (" + std::string(user) + ")") + ": ";
  std::shared_ptr<AudioClip> clip;
  // A WAV file, or an Ogg Vorbis one (the browser build's).
  const auto wav = world_.resources().FindFile(path, ".wav");
  const auto ogg = wav ? std::nullopt : world_.resources().FindFile(path, ".ogg");
  if (wav || ogg) {
    try {
      clip = std::make_shared<AudioClip>(std::string(path), wav ? ReadWavFile(*wav) : ReadOggFile(*ogg));
    } catch (const DataError& e) {
      Log::Error(context + e.what());
    }
  } else {
    Log::Error(context + "no file \"" + std::string(path) + ".wav\" under the resource roots");
  }
  // A null entry records a failure, so the error is logged once per path, naming the first user
  // only.
  clips_.emplace(std::string(path), clip);
  return clip;
}

VoiceId AudioSystem::Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) {
  if (!clip || clip->sound().frameCount() == 0) return 0;
  Voice voice;
  voice.id = nextId_++;
  voice.clip = std::move(clip);
  voice.settings = settings;
  // The voice is not in voices_ yet, so OpenDevice, which starts the listed ones, cannot start it
  // twice.
  if (OpenDevice()) StartSource(voice);
  // Kept without a source too: it then runs silently and ends on the clock.
  voices_.push_back(std::move(voice));
  return voices_.back().id;
}

VoiceId AudioSystem::PlayClip(std::string_view path, const VoiceSettings& settings, std::string_view user) {
  if (path.empty()) return 0;
  return Play(LoadClip(path, user), settings);
}

std::vector<std::string> AudioSystem::playingClips() const {
  std::vector<std::string> paths;
  paths.reserve(voices_.size());
  for (const Voice& voice : voices_) paths.push_back(voice.clip->path());
  return paths;
}

void AudioSystem::Stop(VoiceId id) {
  auto it = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
  if (it == voices_.end()) return;
  if (it->source) {
    alSourceStop(it->source);
    alDeleteSources(1, &it->source);
  }
  voices_.erase(it);
}

void AudioSystem::Change(VoiceId id, const VoiceSettings& settings) {
  if (Voice* voice = Find(id)) {
    voice->settings = settings;
    ApplySettings(*voice);
  }
}

bool AudioSystem::IsPlaying(VoiceId id) const { return id != 0 && Find(id) != nullptr; }

void AudioSystem::BeginFrame(World& world) {
  const float dt = world.time().unscaledDeltaTime;
  std::erase_if(voices_, [&](Voice& voice) {
    const float length = voice.clip->length();
    // Pitch changes the speed: 0.02 s at pitch 2 moves 0.04 s through the clip.
    voice.position += dt * SafePitch(voice.settings.pitch);
    bool ended = false;
    if (voice.source) {
      ALint state = AL_STOPPED;
      alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
      ended = state == AL_STOPPED;
    } else {
      ended = !voice.settings.loop && voice.position >= length;
    }
    // Wrapped into one pass: 5.5 s in a 2 s clip becomes 1.5 s, where a device opened later joins
    // in.
    if (voice.settings.loop && length > 0) voice.position = std::fmod(voice.position, length);
    if (ended && voice.source) alDeleteSources(1, &voice.source);
    return ended;
  });
  // Asked again each frame while voices remain; AudioDevice remembers a failed attempt, so this
  // does not probe anew.
  if (!device_ && !voices_.empty()) OpenDevice();
}

AudioSystem::Voice* AudioSystem::Find(VoiceId id) {
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const AudioSystem::Voice* AudioSystem::Find(VoiceId id) const {
  for (const Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

bool AudioSystem::OpenDevice() {
  if (muted_ || held_) return false;
  if (!device_) {
    device_ = AudioDevice::Acquire();
    if (!device_) return false;
    // Volume changes made without a device have not reached the listener yet.
    ApplyMasterGain();
    for (Voice& voice : voices_)
      if (!voice.source) StartSource(voice);
  }
  return true;
}

void AudioSystem::ReleaseDevice() {
  if (!device_) return;
  // Sources go first, since OpenAL refuses to delete a buffer still attached to one.
  for (Voice& voice : voices_) {
    if (!voice.source) continue;
    alSourceStop(voice.source);
    alDeleteSources(1, &voice.source);
    voice.source = 0;
  }
  for (auto& [path, clip] : clips_) {
    if (!clip || !clip->buffer_) continue;
    alDeleteBuffers(1, &clip->buffer_);
    clip->buffer_ = 0;
  }
  device_.reset();
}

void AudioSystem::StartSource(Voice& voice) {
  // Clears an older error, so the checks below see only these calls.
  alGetError();
  const AudioClip& clip = *voice.clip;
  if (!clip.buffer_) {
    const PcmSound& pcm = clip.sound();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return;
    alBufferData(buffer, pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.samples.data(),
                 ALsizei(pcm.samples.size() * sizeof(std::int16_t)), pcm.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &buffer);
      return;
    }
    clip.buffer_ = buffer;
  }
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) return;  // out of sources: this one plays silently
  alSourcei(source, AL_BUFFER, ALint(clip.buffer_));
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  // Must be set before ApplySettings, which ignores a voice without a source.
  voice.source = source;
  ApplySettings(voice);
  // A voice that waited for the device goes on from where it is on the virtual clock.
  if (voice.position > 0) alSourcef(source, AL_SEC_OFFSET, voice.position);
  alSourcePlay(source);
}

void AudioSystem::ApplySettings(const Voice& voice) const {
  if (!voice.source) return;
  const VoiceSettings& s = voice.settings;
  alSourcef(voice.source, AL_GAIN, SafeVolume(s.volume));
  alSourcef(voice.source, AL_PITCH, SafePitch(s.pitch));
  alSourcei(voice.source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
  // A listener-relative position on the unit circle in front pans a mono sound without
  // changing its loudness.
  const float pan = std::isfinite(s.pan) ? std::clamp(s.pan, -1.0f, 1.0f) : 0.0f;
  // Pan 0.6 gives z = -sqrt(1 - 0.36) = -0.8, at distance 1 from the listener.
  alSource3f(voice.source, AL_POSITION, pan, 0.0f, -std::sqrt(1.0f - pan * pan));
}

void AudioSystem::ApplyMasterGain() const {
  if (device_) alListenerf(AL_GAIN, mixer_.masterGain());
}

// The volume is stored even without a device; only the listener gain needs one.
void AudioSystem::OnMixerChanged() {
  ApplyMasterGain();
  if (Prefs* prefs = world_.prefs()) mixer_.SaveVolumeToPrefs(*prefs);
}

}  // namespace kw
