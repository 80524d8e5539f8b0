#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/scene/System.h"

namespace kw {

class AudioDevice;
class World;

// Identifies one playing sound; 0 is none.
using VoiceId = std::uint32_t;

struct VoiceSettings {
  float volume = 1;  // 0 to 1
  float pitch = 1;   // playback speed
  float pan = 0;     // -1 left to 1 right (mono clips)
  bool loop = false;
};

// The sound of one world: the clip cache, the mixer and the playing voices.
//
// The OpenAL device opens when the first voice starts (or, while it is held back, at the
// start of the first frame after it is let go). Without a device, or when muted, everything
// still runs on a virtual clock of real time: voices start, report that they play, and end
// when their clip would have ended, only no sound is made. Voices playing when the device
// opens are heard from where they are on that clock.
class AudioSystem : public System {
 public:
  explicit AudioSystem(World& world);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The world's audio, added on first use.
  static AudioSystem& Of(World& world);

  // Muted, no device is opened (one already open is let go); playing voices go on silently.
  // Unmuting lets the next voice, or the next frame while voices play, open the device.
  void SetMuted(bool muted);
  bool muted() const { return muted_; }
  // Held back, no device is opened yet (opening one takes a while: the window shows its first
  // picture first); voices go on silently. Let go, the next frame opens it for them.
  void HoldDeviceBack(bool held) { held_ = held; }
  // A device is open and sound is made.
  bool audible() const { return device_ != nullptr; }

  // The mixer. Its volume starts from the world's preference store (when there is one) and
  // every change is written back to it.
  AudioMixer& mixer() { return mixer_; }
  const AudioMixer& mixer() const { return mixer_; }

  // The clip of a resource path (a .wav file under a resource root), cached. nullptr when it
  // is missing or bad, with one error naming the path, the file and `user` (who asked).
  std::shared_ptr<const AudioClip> LoadClip(std::string_view path, std::string_view user = {});

  VoiceId Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings);
  // Loads and plays the clip of a resource path once; 0 for an empty path or a clip that
  // cannot be loaded (logged once, naming `user`).
  VoiceId PlayClip(std::string_view path, const VoiceSettings& settings, std::string_view user = {});
  void Stop(VoiceId voice);
  // New settings for a playing voice.
  void Change(VoiceId voice, const VoiceSettings& settings);
  bool IsPlaying(VoiceId voice) const;
  std::size_t playingCount() const { return voices_.size(); }
  // The resource paths of the playing voices' clips, oldest first.
  std::vector<std::string> playingClips() const;

  // Ends the voices whose clips have played out; opens the device for the others when they
  // wait for it.
  void BeginFrame(World& world) override;

 private:
  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<const AudioClip> clip;
    VoiceSettings settings;
    float position = 0;   // seconds into the clip on the virtual clock
    unsigned source = 0;  // OpenAL source, 0 when silent
  };

  Voice* Find(VoiceId voice);
  const Voice* Find(VoiceId voice) const;
  bool OpenDevice();
  void ReleaseDevice();
  void StartSource(Voice& voice);
  void ApplySettings(const Voice& voice) const;
  void ApplyMasterGain() const;
  void OnMixerChanged();

  World& world_;
  bool muted_ = false;
  bool held_ = false;
  std::shared_ptr<AudioDevice> device_;
  AudioMixer mixer_;
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;  // nullptr: failed
  std::vector<Voice> voices_;
  VoiceId nextId_ = 1;
};

}  // namespace kw
