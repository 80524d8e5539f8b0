/*
 * Reads each sound the generator left in the build folder and checks its format, length and
 * loudness, and for loops also the join between end and start. The table at the bottom holds what
 * is expected, one test per sound. The sounds have to exist before the tests run, since nothing
 * here creates them.
 */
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
  // One hundredth of the sample rate is 10 ms: 110 samples at 11025 Hz, 55 at 5512 Hz. The sound
  // must be at least this long, or the indexes from the end would run below zero.
  const std::size_t n = s.size(), window = std::size_t(sound.sampleRate / 100);
  double sum = 0;
  for (std::size_t i = 1; i < window; ++i) {
    // Walks inward from both ends at once: i = 1 takes the first step of the sound and the last
    // one. The samples are widened to int before subtracting, so a full-range step does not
    // overflow.
    const double head = s[i] - s[i - 1], tail = s[n - i] - s[n - i - 1];
    sum += head * head + tail * tail;
  }
  // Divides the jump from last to first sample by the root mean square of the 2 * (window - 1)
  // steps near it, 218 of them at 11025 Hz. About 1 means the seam is no rougher than the sound
  // around it; a large ratio would be heard as a click.
  return float(std::abs(double(s.front()) - s.back()) / std::sqrt(sum / (2.0 * (window - 1))));
}

// One row of the table. The name serves as both file name and test name; loop is off unless a row
// sets it, so one-shot sounds skip the seam check.
struct GeneratedSound {
  const char* name;
  float seconds;
  int sampleRate;
  bool loop = false;
};

class GeneratedSoundsTest : public testing::TestWithParam<GeneratedSound> {};

TEST_P(GeneratedSoundsTest, IsMonoPcmOfTheRightLengthAndLoopsCleanly) {
  const fs::path folder = GeneratedAudio();
  // Stops here with the folder's path, instead of letting every sound fail later with its own read
  // error.
  ASSERT_TRUE(fs::is_directory(folder)) << "no generated sounds at " << folder;
  const GeneratedSound& expected = GetParam();
  const PcmSound sound = ReadWavFile(folder / (std::string(expected.name) + ".wav"));
  EXPECT_EQ(sound.channels, 1);
  EXPECT_EQ(sound.sampleRate, expected.sampleRate);
  // The length cannot always be exact: 0.11 s at 22050 Hz would be 2425.5 samples. One millisecond
  // leaves room for that rounding.
  EXPECT_NEAR(sound.seconds(), expected.seconds, 0.001f);
  int peak = 0;
  // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
  for (std::int16_t s : sound.samples) peak = std::max(peak, std::abs(int(s)));
  EXPECT_GT(peak, 3000);   // not silent
  EXPECT_LT(peak, 32767);  // not clipped
  if (expected.loop) {
    // A loop may jump up to three times its usual step at the seam, which leaves room for natural
    // variation in the waveform.
    EXPECT_LT(SeamRatio(sound), 3.0f);
  }
}

// The function at the end names each test after its sound, so names must be unique and made of
// letters, digits or underscores. A sound added to the generator is only checked once it has a row
// here.
INSTANTIATE_TEST_SUITE_P(
    All, GeneratedSoundsTest,
    testing::Values(GeneratedSound{"Step", 0.11f, 22050}, GeneratedSound{"PickUp", 0.18f, 22050},
                    GeneratedSound{"PackageFull", 0.28f, 5512}, GeneratedSound{"Throw", 0.40f, 11025},
                    GeneratedSound{"Hit", 0.35f, 11025}, GeneratedSound{"HitStone", 0.16f, 22050},
                    GeneratedSound{"HitStick", 0.20f, 22050}, GeneratedSound{"HitSpear", 0.30f, 22050},
                    GeneratedSound{"PlayerHurt", 0.40f, 11025}, GeneratedSound{"Burn", 0.70f, 11025},
                    GeneratedSound{"Discard", 0.24f, 22050}, GeneratedSound{"SpeedUp", 0.60f, 11025},
                    GeneratedSound{"Death", 1.30f, 11025}, GeneratedSound{"Respawn", 1.40f, 11025},
                    GeneratedSound{"FeedSpark", 1.05f, 11025}, GeneratedSound{"TowerEnter", 0.90f, 11025},
                    GeneratedSound{"Tap", 0.05f, 22050}, GeneratedSound{"Select", 0.05f, 22050},
                    GeneratedSound{"PanelOpen", 0.23f, 22050}, GeneratedSound{"PanelClose", 0.23f, 22050},
                    GeneratedSound{"DialogueAdvance", 0.12f, 22050},
                    GeneratedSound{"BushStrike", 0.37f, 22050}, GeneratedSound{"BushHurt", 0.30f, 22050},
                    GeneratedSound{"BushDie", 0.90f, 11025}, GeneratedSound{"TerrorCharge", 1.90f, 5512},
                    GeneratedSound{"TerrorDash", 0.80f, 5512}, GeneratedSound{"TerrorHurt", 0.55f, 5512},
                    GeneratedSound{"TerrorDie", 1.60f, 5512}, GeneratedSound{"WoodHurt", 0.26f, 22050},
                    GeneratedSound{"WoodDie", 0.90f, 11025}, GeneratedSound{"WoodEat", 0.25f, 22050},
                    GeneratedSound{"TreeKnock", 0.25f, 22050}, GeneratedSound{"CaptionSwell", 3.00f, 5512},
                    GeneratedSound{"EndingA", 3.50f, 5512}, GeneratedSound{"EndingB", 3.60f, 5512},
                    GeneratedSound{"FlameLoop", 2.50f, 11025, true},
                    GeneratedSound{"NightLoop", 4.00f, 11025, true}),
    [](const testing::TestParamInfo<GeneratedSound>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kw
