/*
 * Feeds the WAV parser files built byte by byte, good and bad, and checks either the samples it
 * returns or the DataError it throws. The bad files are mostly made by cutting a good one short or
 * by changing what its header claims. Each error must carry the file name apart from the problem,
 * so that a caller can report both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "engine/audio/WavReader.h"
#include "engine/data/DataError.h"

namespace kw {
namespace {

using test::WavBytes;
using test::WavShape;

TEST(WavReaderTest, ReadsStereoSamplesInOrderAndSkipsUnknownChunks) {
  // A "LIST" chunk of odd size (so padded) before the samples, as editors write them.
  const std::string list("LIST\x03\0\0\0abc\0", 12);
  // The chunk's 12 bytes are a 4-byte tag, a 4-byte size of 3, three bytes of data and one of
  // padding. The size does not count the padding, so a reader that moved on by 3 instead of 4
  // would look for the next chunk one byte too early.
  const auto bytes = WavBytes({100, -100, 32767, -32768, 0, 7}, {.channels = 2, .sampleRate = 22050}, list);

  const PcmSound sound = ParseWav(bytes, "Stereo.wav");
  EXPECT_EQ(sound.channels, 2);
  EXPECT_EQ(sound.sampleRate, 22050);
  EXPECT_EQ(sound.samples, (std::vector<std::int16_t>{100, -100, 32767, -32768, 0, 7}));
  // Six interleaved samples over two channels make three frames.
  EXPECT_EQ(sound.frameCount(), 3u);
}

TEST(WavReaderTest, ReadsAFileFromDisk) {
  test::TempFolder folder;
  test::WriteBytes(folder.path() / "Tone.wav", WavBytes(test::Tone(0.5f)));
  const PcmSound sound = ReadWavFile(folder.path() / "Tone.wav");
  EXPECT_EQ(sound.channels, 1);
  EXPECT_FLOAT_EQ(sound.seconds(), 0.5f);
}

// One broken file. The name is shown on failure and becomes part of the test's name; problem is a
// piece of the expected message, not all of it.
struct BadWav {
  const char* name;
  std::vector<std::uint8_t> bytes;
  const char* problem;
};

// Works on its own copy, so the caller's bytes stay whole. Size must be below the current length,
// as resize would otherwise append zeros.
std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

class WavReaderBadFileTest : public testing::TestWithParam<BadWav> {};

TEST_P(WavReaderBadFileTest, ThrowsAnErrorNamingTheFileAndTheProblem) {
  const BadWav& bad = GetParam();
  try {
    ParseWav(bad.bytes, "Audio/Broken.wav");
    FAIL() << "no error for " << bad.name;
  } catch (const DataError& e) {
    EXPECT_EQ(e.file(), "Audio/Broken.wav");
    EXPECT_NE(e.problem().find(bad.problem), std::string::npos) << e.what();
  }
}

// Four samples are 8 bytes of data behind a 44-byte header, 52 bytes in all; the cuts below are
// counted from that.
const std::vector<std::int16_t> kShort = {1, 2, 3, 4};

// The cut decides which check fails: 10 ends inside the RIFF header, 30 inside the format chunk,
// 36 just before the "data" chunk, and 48 after 4 of the 8 data bytes. The last header cases keep
// the file whole and change one field each.
INSTANTIATE_TEST_SUITE_P(
    Cases, WavReaderBadFileTest,
    testing::Values(BadWav{"empty", {}, "truncated"},
                    BadWav{"header cut", Cut(WavBytes(kShort), 10), "truncated"},
                    BadWav{"format chunk cut", Cut(WavBytes(kShort), 30), "truncated"},
                    BadWav{"data cut", Cut(WavBytes(kShort), 48), "claims 8 bytes but 4 are left"},
                    BadWav{
                        "not RIFF", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a WAV file"},
                    BadWav{"float samples", WavBytes(kShort, {.encoding = 3}), "encoding 3"},
                    BadWav{"8-bit samples", WavBytes(kShort, {.bits = 8}), "8-bit"},
                    BadWav{"six channels", WavBytes(kShort, {.channels = 6}), "6 channels"},
                    BadWav{"no data chunk", Cut(WavBytes(kShort), 36), "no \"data\" chunk"}),
    [](const testing::TestParamInfo<BadWav>& info) {
      std::string name = info.param.name;
      // Test names may not hold spaces or dashes, so "8-bit samples" becomes "8_bit_samples".
      std::replace(name.begin(), name.end(), ' ', '_');
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

TEST(WavReaderTest, MissingFileNamesIt) {
  try {
    ReadWavFile("/nonexistent/Audio/Nothing.wav");
    FAIL();
  } catch (const DataError& e) {
    // A file that cannot be opened throws the same error type as a broken one, so callers need a
    // single handler.
    EXPECT_EQ(e.file(), "/nonexistent/Audio/Nothing.wav");
    EXPECT_NE(e.problem().find("cannot open"), std::string::npos);
  }
}

}  // namespace
}  // namespace kw
