#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace kw {

// Decoded 16-bit PCM: interleaved samples, one per channel per frame.
struct PcmSound {
  int channels = 1;
  int sampleRate = 44100;
  std::vector<std::int16_t> samples;

  std::size_t frameCount() const { return channels > 0 ? samples.size() / channels : 0; }
  float seconds() const { return sampleRate > 0 ? float(frameCount()) / float(sampleRate) : 0.0f; }
};

// Reads a RIFF/WAVE file of 16-bit PCM, mono or stereo. Anything else (truncated, another
// encoding, more channels) throws DataError naming `file` and what is wrong with it.
PcmSound ParseWav(std::span<const std::uint8_t> bytes, const std::string& file);
PcmSound ReadWavFile(const std::filesystem::path& file);

}  // namespace kw
