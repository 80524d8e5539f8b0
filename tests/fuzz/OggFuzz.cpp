// Ogg Vorbis sounds: any bytes decode to 16-bit PCM of one or two channels, at most 600 s
// long, or raise a DataError naming the file; nothing else escapes, nothing leaks.

#include <cmath>

#include "engine/audio/OggReader.h"
#include "engine/data/DataError.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const kw::PcmSound sound = kw::ParseOgg(std::span(data, size), "Audio/Fuzz.ogg");
    KW_FUZZ_CHECK(sound.channels == 1 || sound.channels == 2);
    KW_FUZZ_CHECK(sound.sampleRate > 0 && sound.sampleRate <= 192000);
    KW_FUZZ_CHECK(!sound.samples.empty());
    KW_FUZZ_CHECK(sound.samples.size() % static_cast<std::size_t>(sound.channels) == 0);
    KW_FUZZ_CHECK(std::isfinite(sound.seconds()) && sound.seconds() <= 600.5f);
  } catch (const kw::DataError& e) {
    KW_FUZZ_CHECK(e.file() == "Audio/Fuzz.ogg");
  }
  return 0;
}
