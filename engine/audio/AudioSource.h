#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/Component.h"

namespace kw {

// Plays sounds on a scene object. Its clip is a resource path ("Audio/FlameLoop"); with
// playOnAwake it starts each time it is enabled. Disabling or destroying it stops its sounds.
class AudioSource : public Component {
 public:
  static void Reflect(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip_)
        .Field("volume", &AudioSource::volume_)
        .Field("pitch", &AudioSource::pitch_)
        .Field("pan", &AudioSource::pan_)
        .Field("loop", &AudioSource::loop_)
        .Field("playOnAwake", &AudioSource::playOnAwake_);
  }

  const std::string& clip() const { return clip_; }
  // Takes effect at the next Play.
  void SetClip(std::string path) { clip_ = std::move(path); }
  float volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to 0..1
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);
  float pan() const { return pan_; }
  void SetPan(float pan);  // -1 left to 1 right, clamped
  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

  // Starts the clip from its beginning (after stopping it). Does nothing while the source
  // is not active and enabled, or without a clip; a clip that cannot be loaded is logged once.
  void Play();
  // Stops the clip and every one-shot.
  void Stop();
  // Plays another clip once over whatever plays, at volume × volumeScale.
  void PlayOneShot(std::string_view clipPath, float volumeScale = 1.0f);
  // The clip (not a one-shot) is playing.
  bool isPlaying() const;
  std::size_t playingOneShots() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  VoiceSettings settings() const;
  std::shared_ptr<const AudioClip> Load(std::string_view path, std::string_view field);
  AudioSystem* system() const;
  void ApplySettings();

  std::string clip_;
  float volume_ = 1;
  float pitch_ = 1;
  float pan_ = 0;
  bool loop_ = false;
  bool playOnAwake_ = true;

  VoiceId voice_ = 0;
  std::vector<VoiceId> oneShots_;
};

}  // namespace kw
