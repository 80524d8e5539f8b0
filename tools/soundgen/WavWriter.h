#pragma once

#include <filesystem>

#include "Synth.h"

namespace soundgen {

// Writes a 16-bit PCM mono WAV at kSampleRate; samples are clipped to [-1, 1]. False when
// the file cannot be written.
bool WriteWav(const std::filesystem::path& file, const Signal& signal);

}  // namespace soundgen
