#pragma once

#include <AL/alc.h>

#include <memory>

namespace kw {

// The default OpenAL output device with its context, shared by every world of the process.
// Opened on first request; when there is no device, Acquire returns nullptr from then on,
// after one info line (and without the sound libraries' own complaints on stderr).
class AudioDevice {
 public:
  static std::shared_ptr<AudioDevice> Acquire();
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

 private:
  AudioDevice(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}

  ALCdevice* device_;
  ALCcontext* context_;
};

}  // namespace kw
