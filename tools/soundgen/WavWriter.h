#pragma once

#include <filesystem>

#include "Synth.h"

namespace soundgen {

// Writes a 16-bit PCM mono WAV at `sampleRate`; samples are clipped to [-1, 1]. False when
// the file cannot be written.
bool WriteWav(const std::filesystem::path& file, const Signal& signal, int sampleRate);

}  // namespace soundgen
