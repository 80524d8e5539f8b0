/*
 * Decodes a complete Ogg Vorbis stream held in memory into a PcmSound through stb_vorbis.
 * ReadOggFile loads the whole file and hands it to ParseOgg, so both report problems as a
 * DataError with the file name.
 */
#include "engine/audio/OggReader.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

#include "engine/data/DataError.h"

namespace kw {

PcmSound ParseOgg(std::span<const std::uint8_t> bytes, const std::string& file) {
  // stb_vorbis takes the length as an int, so a larger size must be refused before the cast.
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    throw DataError(file, "", "", "the sound is too long");
  int channels = 0, rate = 0;
  short* decoded = nullptr;
  const int frames =
      stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &decoded);
  // The decoder allocates the buffer with malloc; owning it before the checks frees it when one of
  // them throws.
  const std::unique_ptr<short, decltype(&std::free)> owned(decoded, &std::free);
  if (frames < 0 || !decoded) throw DataError(file, "", "", "not an Ogg Vorbis sound");
  if (channels < 1 || channels > 2) throw DataError(file, "", "", "a sound of 1 or 2 channels was expected");
  PcmSound sound;
  sound.channels = channels;
  sound.sampleRate = rate;
  // The frame count is per channel: 1000 stereo frames are 2000 shorts.
  sound.samples.assign(decoded,
                       decoded + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
  return sound;
}

PcmSound ReadOggFile(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) throw DataError(file.string(), "", "", "cannot open the file");
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(stream)),
                                        std::istreambuf_iterator<char>());
  return ParseOgg(bytes, file.string());
}

}  // namespace kw
