#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OggReader.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/DataError.h"
#include "engine/scene/World.h"

namespace kw {
namespace {

// Tone.ogg: a quarter of a second of 440 Hz, mono at 22050 Hz, as oggenc wrote it.
const std::filesystem::path kTone = KW_FIXTURES_DIR "/engine/Audio/Tone.ogg";

TEST(OggReaderTest, DecodesAVorbisToneToPcm) {
  const PcmSound sound = ReadOggFile(kTone);
  EXPECT_EQ(sound.channels, 1);
  EXPECT_EQ(sound.sampleRate, 22050);
  // A quarter second at 22050 Hz is 5512.5 samples, so an exact match is impossible; the margin is
  // about 220 samples.
  EXPECT_NEAR(sound.seconds(), 0.25f, 0.01f);
  // Compares magnitudes, so a peak below zero counts as much as one above.
  const auto loudest = std::max_element(sound.samples.begin(), sound.samples.end(),
                                        [](std::int16_t a, std::int16_t b) { return std::abs(a) < std::abs(b); });
  EXPECT_GT(std::abs(*loudest), 8000);  // the tone's 12000, give or take the encoding
}

TEST(OggReaderTest, SomethingElseIsADataErrorNamingTheFile) {
  // Three kinds of wrong input: no bytes at all, a complete file of another format, and 64 letters
  // that share only their first byte with the "OggS" mark.
  const std::vector<std::vector<std::uint8_t>> cases = {
      {}, test::WavBytes(test::Tone(0.1f)), std::vector<std::uint8_t>(64, 'O')};
  for (const auto& bytes : cases) {
    try {
      ParseOgg(bytes, "Audio/Broken.ogg");
      ADD_FAILURE() << "no error for " << bytes.size() << " bytes";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find("Audio/Broken.ogg"), std::string::npos) << e.what();
    }
  }
}

// The tone cut short and with bytes overwritten in its headers and its audio: each is a
// DataError naming the file or a sound of the tone's form; none may crash or run away with the
// memory (the sanitiser build checks reads and leaks).
TEST(OggReaderTest, ASpoiledSoundIsADataErrorOrDecodesSafely) {
  std::ifstream in(kTone, std::ios::binary);
  const std::vector<std::uint8_t> whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_GT(whole.size(), 1000u);
  std::vector<std::vector<std::uint8_t>> spoiled;
  for (std::size_t size : {std::size_t{4}, std::size_t{27}, std::size_t{58}, std::size_t{200}, std::size_t{1000}, whole.size() - 1})
    spoiled.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
  std::mt19937 random(34);
  for (int copy = 0; copy < 24; ++copy) {
    std::vector<std::uint8_t> bytes = whole;
    for (int i = 0; i < 1 + copy % 6; ++i)
      bytes[std::uniform_int_distribution<std::size_t>(0, copy < 12 ? 300 : bytes.size() - 1)(random)] =
          static_cast<std::uint8_t>(random());
    spoiled.push_back(std::move(bytes));
  }
  for (const auto& bytes : spoiled) {
    try {
      const PcmSound sound = ParseOgg(bytes, "Audio/Spoiled.ogg");
      EXPECT_GE(sound.channels, 1);
      EXPECT_LE(sound.channels, 2);
      EXPECT_LE(sound.seconds(), 600.0f);
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find("Audio/Spoiled.ogg"), std::string::npos) << e.what();
    }
  }
}

TEST(OggReaderTest, AClipWithoutAWavIsReadFromItsOgg) {
  test::TempFolder folder;
  std::filesystem::create_directories(folder.path() / "Audio");
  // Only the .ogg is put in the folder, so LoadClip, which is given no extension, cannot succeed
  // through a .wav.
  std::filesystem::copy_file(kTone, folder.path() / "Audio/Tone.ogg");
  ComponentRegistry registry;
  RegisterAudioComponents(registry);
  World world({.registry = &registry, .resourceRoots = {folder.path()}});
  AudioSystem::Of(world).SetMuted(true);
  const auto clip = AudioSystem::Of(world).LoadClip("Audio/Tone");
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->sound().seconds(), 0.25f, 0.01f);
}

}  // namespace
}  // namespace kw
