/*
 * Checks the decibel-to-gain mapping, the limits a mixer puts on its volume, and the trip that
 * volume makes through a Prefs store. The first two are tables run through parameterized tests;
 * most of the rest work on a real Prefs in a temporary folder. There a World is handed the Prefs
 * by address, and its AudioSystem's mixer starts from what the store holds and writes changes back
 * to it. The Prefs is declared before the World in each test, so the borrowed pointer stays valid
 * until the World is gone.
 */
#include <gtest/gtest.h>

#include <limits>

#include "AudioTestSupport.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"

namespace kw {
namespace {

struct GainCase {
  float decibels;
  float gain;
};

class DecibelsToGainTest : public testing::TestWithParam<GainCase> {};

TEST_P(DecibelsToGainTest, MapsDecibelsToAmplitude) {
  EXPECT_NEAR(DecibelsToGain(GetParam().decibels), GetParam().gain, 1e-3f);
}

// Expected amplitudes follow 10^(dB/20): -20 gives 0.1 and -6 gives about 0.501. The table breaks
// from that curve at both ends, with 0 from -80 down and 1 for +6.
INSTANTIATE_TEST_SUITE_P(Table, DecibelsToGainTest,
                         testing::Values(GainCase{0, 1}, GainCase{-6, 0.501f}, GainCase{-20, 0.1f},
                                         GainCase{-40, 0.01f}, GainCase{-79.9f, 1.012e-4f}, GainCase{-80, 0},
                                         GainCase{-120, 0}, GainCase{6, 1}));

struct ClampCase {
  float set;
  float read;
};

class MixerVolumeClampTest : public testing::TestWithParam<ClampCase> {};

TEST_P(MixerVolumeClampTest, KeepsVolumeBetweenSilentAndFull) {
  AudioMixer mixer;
  ASSERT_TRUE(mixer.SetFloat("volume", GetParam().set));
  // 123 lies outside -80..0, so a GetFloat that reported success without writing its result would
  // be noticed.
  float read = 123;
  ASSERT_TRUE(mixer.GetFloat("volume", read));
  EXPECT_FLOAT_EQ(read, GetParam().read);
}

// Both limits pass through unchanged; -200 is pulled up to -80 and 3 is pulled down to 0. SetFloat
// still returns true for those, as clamping is not a refusal.
INSTANTIATE_TEST_SUITE_P(Table, MixerVolumeClampTest,
                         testing::Values(ClampCase{-12.5f, -12.5f}, ClampCase{-80, -80}, ClampCase{-200, -80},
                                         ClampCase{0, 0}, ClampCase{3, 0}));

TEST(AudioMixerTest, RefusesUnknownParametersAndNonNumbers) {
  LogCapture log;
  AudioMixer mixer;
  // A known value goes in first, so the refusals below can be seen to leave it alone.
  mixer.SetFloat("volume", -10);
  EXPECT_FALSE(mixer.SetFloat("music", -3));
  // NaN compares false with both limits, so a plain clamp would let it through; it needs a refusal
  // of its own.
  EXPECT_FALSE(mixer.SetFloat("volume", std::numeric_limits<float>::quiet_NaN()));
  float read = 42;
  EXPECT_FALSE(mixer.GetFloat("music", read));
  EXPECT_EQ(read, 42);
  EXPECT_FLOAT_EQ(mixer.volumeDecibels(), -10);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"music\""));
}

// Two runs of the game: each has its own world and reads the store from the same file.
class MixerPrefsTest : public testing::Test {
 protected:
  std::unique_ptr<World> Run(Prefs& prefs) {
    auto world = std::make_unique<World>(WorldConfig{.registry = &registry_, .prefs = &prefs});
    AudioSystem::Of(*world).SetMuted(true);
    return world;
  }
  // Starts from 1, which is above the highest volume a mixer keeps, so a read that writes nothing
  // cannot pass for full volume.
  float Volume(World& world) {
    float db = 1;
    EXPECT_TRUE(AudioSystem::Of(world).mixer().GetFloat("volume", db));
    return db;
  }

  // folder_ has to be declared before file_, whose initializer takes its path from it.
  test::TempFolder folder_;
  std::filesystem::path file_ = folder_.path() / "prefs.json";
  ComponentRegistry registry_;
};

TEST_F(MixerPrefsTest, VolumeSetInOneRunIsRestoredInTheNext) {
  {
    Prefs prefs(file_);
    auto world = Run(prefs);
    EXPECT_FLOAT_EQ(Volume(*world), 0);  // nothing kept yet: full volume
    AudioSystem::Of(*world).mixer().SetFloat("volume", -23.5f);
    // The next Prefs is built from the path alone, so the value has to be on disk before this
    // scope ends.
    ASSERT_TRUE(prefs.Save());
  }
  Prefs prefs(file_);
  EXPECT_EQ(prefs.GetString(std::string(AudioMixer::kVolumePrefsKey)), "-23.5");
  auto world = Run(prefs);
  EXPECT_FLOAT_EQ(Volume(*world), -23.5f);
  EXPECT_FLOAT_EQ(AudioSystem::Of(*world).mixer().masterGain(), DecibelsToGain(-23.5f));
}

TEST_F(MixerPrefsTest, ClampedValueIsWhatIsKept) {
  Prefs prefs(file_);
  auto world = Run(prefs);
  // No explicit save follows: a mixer that belongs to a world passes its volume to the store
  // inside SetFloat. The second mixer reads the same Prefs object in memory, and finds -80 there
  // rather than -500.
  AudioSystem::Of(*world).mixer().SetFloat("volume", -500);
  AudioMixer restored;
  ASSERT_TRUE(restored.LoadVolumeFromPrefs(prefs));
  EXPECT_FLOAT_EQ(restored.volumeDecibels(), -80);
  EXPECT_FLOAT_EQ(restored.masterGain(), 0);
}

TEST_F(MixerPrefsTest, OutOfRangeStoredValueIsClampedOnLoad) {
  Prefs prefs(file_);
  // Stored before Run, so the new world's mixer meets the bad value on its first load.
  prefs.SetString(std::string(AudioMixer::kVolumePrefsKey), "12");
  auto world = Run(prefs);
  EXPECT_FLOAT_EQ(Volume(*world), 0);
}

TEST_F(MixerPrefsTest, UnreadableStoredValueWarnsAndKeepsTheVolume) {
  LogCapture log;
  Prefs prefs(file_);
  prefs.SetString(std::string(AudioMixer::kVolumePrefsKey), "loud");
  AudioMixer mixer;
  // This mixer belongs to no world, so setting -6 does not replace "loud" in the store.
  mixer.SetFloat("volume", -6);
  EXPECT_FALSE(mixer.LoadVolumeFromPrefs(prefs));
  EXPECT_FLOAT_EQ(mixer.volumeDecibels(), -6);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, file_.string()));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"loud\""));
}

TEST_F(MixerPrefsTest, ExplicitSaveAndLoadHelpersRoundTrip) {
  Prefs prefs(file_);
  AudioMixer mixer;
  EXPECT_FALSE(mixer.LoadVolumeFromPrefs(prefs));  // no key yet
  mixer.SetFloat("volume", -0.75f);
  mixer.SaveVolumeToPrefs(prefs);
  AudioMixer other;
  ASSERT_TRUE(other.LoadVolumeFromPrefs(prefs));
  EXPECT_FLOAT_EQ(other.volumeDecibels(), -0.75f);
}

}  // namespace
}  // namespace kw
