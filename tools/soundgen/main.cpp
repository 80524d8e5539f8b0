// kw_soundgen <folder>: writes every sound of the game there as 16-bit mono WAV files.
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
  for (const soundgen::Sound& sound : soundgen::MakeAllSounds()) {
    // A click at the seam of a loop is heard on every turn; refuse to ship one.
    if (sound.loop && soundgen::SeamRatio(sound.samples) > 3.0f) {
      std::fprintf(stderr, "kw_soundgen: %s does not loop seamlessly (seam %.1f times a step)\n",
                   sound.name.c_str(), soundgen::SeamRatio(sound.samples));
      ++failures;
    }
    const auto file = folder / (sound.name + ".wav");
    if (!soundgen::WriteWav(file, sound.samples)) {
      std::fprintf(stderr, "kw_soundgen: cannot write %s\n", file.c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
