/*
 * Gives the audio tests a scratch folder and WAV files made in memory. Tone makes samples,
 * WavBytes puts a header in front of them, and WriteBytes stores the result under a TempFolder's
 * path, so the three are usually nested in one call. A TempFolder can only be made while a test is
 * running, because it takes its name from that test.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kw::test {

// A fresh, empty folder per test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // Parameterized tests have slashes in their names, which would turn into nested folders:
    // "Table/Suite.Name/0" becomes "Table_Suite.Name_0".
    std::replace(name.begin(), name.end(), '/', '_');
    // The process id keeps test processes that run at the same time out of each other's folders.
    path_ = std::filesystem::temp_directory_path() / ("kw-audio-" + std::to_string(::getpid()) + "-" + name);
    // Clears what a crashed run with the same process id and test name may have left.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  // A copy would delete the folder while the other object still uses it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Low byte first, as RIFF requires: 0x1234 is written as 34 12.
inline void Put16(std::string& out, std::uint16_t v) {
  out += char(v & 0xFF);
  out += char(v >> 8);
}
inline void Put32(std::string& out, std::uint32_t v) {
  Put16(out, std::uint16_t(v & 0xFFFF));
  Put16(out, std::uint16_t(v >> 16));
}

// Describes only what the header claims. WavBytes writes 16-bit samples whatever is set here,
// which lets a test declare a format the reader must refuse.
struct WavShape {
  std::uint16_t encoding = 1;
  std::uint16_t channels = 1;
  std::uint32_t sampleRate = 8000;
  std::uint16_t bits = 16;
};

// A RIFF/WAVE file of the given samples, written byte by byte here so the reader is checked
// against the format and not against another reader. `extraChunk` goes between "fmt " and "data".
inline std::vector<std::uint8_t> WavBytes(const std::vector<std::int16_t>& samples, WavShape shape = {},
                                          const std::string& extraChunk = "") {
  std::string out;
  const std::uint32_t data = std::uint32_t(samples.size() * 2);
  out += "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the "fmt " chunk and 8
  // for the "data" header make 36. Four samples give 36 + 8 = 44, in a file of 52 bytes.
  Put32(out, std::uint32_t(36 + extraChunk.size() + data));
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, shape.encoding);
  Put16(out, shape.channels);
  Put32(out, shape.sampleRate);
  // Bytes per second, then bytes per frame: the defaults give 16000 and 2.
  Put32(out, shape.sampleRate * shape.channels * shape.bits / 8);
  Put16(out, std::uint16_t(shape.channels * shape.bits / 8));
  Put16(out, shape.bits);
  out += extraChunk;
  out += "data";
  Put32(out, data);
  for (std::int16_t s : samples) Put16(out, std::uint16_t(s));
  return {out.begin(), out.end()};
}

// `seconds` of a quiet 440 Hz tone at 8 kHz.
inline std::vector<std::int16_t> Tone(float seconds) {
  std::vector<std::int16_t> samples(std::size_t(seconds * 8000));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = std::int16_t(3000 * std::sin(2 * 3.14159265f * 440 * float(i) / 8000));
  return samples;
}

inline void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(file.parent_path());
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file can be read at once.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace kw::test
