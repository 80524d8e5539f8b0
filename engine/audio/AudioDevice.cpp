/*
 * Opens the default OpenAL device and context on request and hands the same pair to each caller
 * while one still holds it. The cache is a weak pointer, so the last release closes the device and
 * a later Acquire opens it afresh. A failed attempt is remembered for the rest of the process, and
 * later calls then return null without probing again.
 */
#include "engine/audio/internal/AudioDevice.h"

#include <cstdio>
#include <string>

#include "engine/core/Log.h"

#if defined(__linux__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#define KW_QUIET_STDERR 1
#endif

namespace kw {

namespace {

// ALSA and OpenAL Soft print a dozen lines to stderr when a machine has no sound card.
// Not having one is normal here (servers, tests), so their output is dropped while probing.
class QuietStderr {
 public:
  QuietStderr() {
#ifdef KW_QUIET_STDERR
    // Text buffered before the switch must still reach the real stderr.
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
#endif
  }
  ~QuietStderr() {
#ifdef KW_QUIET_STDERR
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
#endif
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
#ifdef KW_QUIET_STDERR
  int saved_ = -1;
#endif
};

std::weak_ptr<AudioDevice>& Shared() {
  static std::weak_ptr<AudioDevice> shared;
  return shared;
}

bool& Unavailable() {
  static bool unavailable = false;
  return unavailable;
}

}  // namespace

std::shared_ptr<AudioDevice> AudioDevice::Acquire() {
  if (auto device = Shared().lock()) return device;
  if (Unavailable()) return nullptr;

  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  {
    // This block ends before the logging below, so stderr is back by then.
    QuietStderr quiet;
    device = alcOpenDevice(nullptr);
    if (device) context = alcCreateContext(device, nullptr);
    if (context && alcMakeContextCurrent(context) != ALC_TRUE) {
      alcDestroyContext(context);
      context = nullptr;
    }
    // The closed pointer keeps its value and is only tested below, to choose the message.
    if (device && !context) alcCloseDevice(device);
  }
  if (!context) {
    Unavailable() = true;
    Log::Info(device ? "audio: the sound device could not be started; sound is off"
                     : "audio: no sound device; sound is off");
    return nullptr;
  }
  const char* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  Log::Debug(std::string("audio: playing on ") + (name ? name : "the default device"));
  std::shared_ptr<AudioDevice> shared(new AudioDevice(device, context));
  Shared() = shared;
  return shared;
}

AudioDevice::~AudioDevice() {
  QuietStderr quiet;
  // A context must stop being current before it is destroyed, and the device closes after its
  // context.
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

}  // namespace kw
