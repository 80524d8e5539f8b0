#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/audio/WavReader.h"

namespace kw {
namespace {

namespace fs = std::filesystem;

// kw_soundgen writes here before the test binary is linked.
fs::path GeneratedAudio() { return fs::path(KW_GENERATED_DIR) / "Audio"; }

// The jump across the seam against the steps in the 10 ms on either side of it.
float SeamRatio(const PcmSound& sound) {
  const auto& s = sound.samples;
  const std::size_t n = s.size(), window = 441;
  double sum = 0;
  for (std::size_t i = 1; i < window; ++i) {
    const double head = s[i] - s[i - 1], tail = s[n - i] - s[n - i - 1];
    sum += head * head + tail * tail;
  }
  return float(std::abs(double(s.front()) - s.back()) / std::sqrt(sum / (2.0 * (window - 1))));
}

struct GeneratedSound {
  const char* name;
  float seconds;
  bool loop;
};

class GeneratedSoundsTest : public testing::TestWithParam<GeneratedSound> {};

TEST_P(GeneratedSoundsTest, IsMonoPcmOfTheRightLengthAndLoopsCleanly) {
  const fs::path folder = GeneratedAudio();
  ASSERT_TRUE(fs::is_directory(folder)) << "no generated sounds at " << folder;
  const GeneratedSound& expected = GetParam();
  const PcmSound sound = ReadWavFile(folder / (std::string(expected.name) + ".wav"));
  EXPECT_EQ(sound.channels, 1);
  EXPECT_EQ(sound.sampleRate, 44100);
  EXPECT_NEAR(sound.seconds(), expected.seconds, 0.001f);
  int peak = 0;
  for (std::int16_t s : sound.samples) peak = std::max(peak, std::abs(int(s)));
  EXPECT_GT(peak, 3000);   // not silent
  EXPECT_LT(peak, 32767);  // not clipped
  if (expected.loop) {
    EXPECT_LT(SeamRatio(sound), 3.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    All, GeneratedSoundsTest,
    testing::Values(GeneratedSound{"FlameLoop", 4.0f, true}, GeneratedSound{"NightLoop", 8.0f, true},
                    GeneratedSound{"PickUp", 0.18f, false}, GeneratedSound{"Throw", 0.4f, false},
                    GeneratedSound{"Hit", 0.35f, false}, GeneratedSound{"Death", 1.3f, false},
                    GeneratedSound{"CaptionSwell", 3.0f, false}),
    [](const testing::TestParamInfo<GeneratedSound>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kw
