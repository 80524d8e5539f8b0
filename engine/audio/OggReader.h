#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "engine/audio/WavReader.h"

namespace kw {

// Reads an Ogg Vorbis file (the browser build ships its sounds so, a tenth of their WAV size)
// into 16-bit PCM, mono or stereo. Anything else throws DataError naming `file`.
PcmSound ParseOgg(std::span<const std::uint8_t> bytes, const std::string& file);
PcmSound ReadOggFile(const std::filesystem::path& file);

}  // namespace kw
