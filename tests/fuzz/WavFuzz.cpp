// Sounds: any bytes decode to 16-bit PCM of one or two channels at a rate above 0, or raise
// a DataError naming the file; nothing else escapes.

#include <cmath>

#include "engine/audio/WavReader.h"
#include "engine/data/DataError.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const kw::PcmSound sound = kw::ParseWav(std::span(data, size), "Audio/Fuzz.wav");
    KW_FUZZ_CHECK(sound.channels == 1 || sound.channels == 2);
    KW_FUZZ_CHECK(sound.sampleRate > 0);
    KW_FUZZ_CHECK(sound.samples.size() % static_cast<std::size_t>(sound.channels) == 0);
    KW_FUZZ_CHECK(std::isfinite(sound.seconds()));
  } catch (const kw::DataError& e) {
    KW_FUZZ_CHECK(e.file() == "Audio/Fuzz.wav");
  }
  return 0;
}
