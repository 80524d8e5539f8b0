// kw_soundgen <folder>: writes every sound of the game there as 16-bit mono WAV files, and
// lists them with their sizes.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Loop.h"
#include "Sounds.h"
#include "WavWriter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kw_soundgen <output folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "kw_soundgen: cannot make %s: %s\n", folder.c_str(), error.message().c_str());
    return 1;
  }
  int failures = 0;
  std::uintmax_t total = 0;
  for (const soundgen::Sound& sound : soundgen::MakeAllSounds()) {
    // Filtered down to its rate, a sound keeps the loudness it was made with.
    soundgen::Signal samples = soundgen::Decimate(sound.samples, sound.rateDivisor, sound.loop);
    soundgen::Normalize(samples, soundgen::Peak(sound.samples));
    const int rate = soundgen::kSampleRate / sound.rateDivisor;
    // A click at the seam of a loop is heard on every turn; refuse to ship one.
    if (sound.loop && soundgen::SeamRatio(samples) > 3.0f) {
      std::fprintf(stderr, "kw_soundgen: %s does not loop seamlessly (seam %.1f times a step)\n",
                   sound.name.c_str(), soundgen::SeamRatio(samples));
      ++failures;
    }
    const auto file = folder / (sound.name + ".wav");
    if (!soundgen::WriteWav(file, samples, rate)) {
      std::fprintf(stderr, "kw_soundgen: cannot write %s\n", file.c_str());
      ++failures;
      continue;
    }
    const std::uintmax_t bytes = std::filesystem::file_size(file, error);
    total += error ? 0 : bytes;
    std::printf("  %-16s %5.2f s %5d Hz %7.1f KB\n", sound.name.c_str(), float(samples.size()) / rate, rate,
                double(bytes) / 1024);
  }
  std::printf("kw_soundgen: %.1f KB of sound in %s\n", double(total) / 1024, folder.c_str());
  return failures == 0 ? 0 : 1;
}
