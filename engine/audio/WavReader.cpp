/*
 * Turns the bytes of a RIFF/WAVE file into a PcmSound. ParseWav walks the chunks with one
 * ByteReader, whose offset only moves forward, and needs a format that passed ReadFormat and
 * CheckFormat before it accepts sample data. Problems leave through ByteReader::Fail as a
 * DataError, so a partly read sound is not returned. ReadWavFile loads the file into memory and
 * passes it on.
 */
#include "engine/audio/WavReader.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include "engine/data/DataError.h"

namespace kw {

namespace {

// Keeps at_ at or below bytes_.size(), so remaining() cannot wrap. It copies neither the bytes nor
// the file name: both must outlive the reader, and the views from Tag and Take point into the
// bytes.
class ByteReader {
 public:
  ByteReader(std::span<const std::uint8_t> bytes, const std::string& file) : bytes_(bytes), file_(file) {}

  std::size_t remaining() const { return bytes_.size() - at_; }
  std::size_t offset() const { return at_; }

  std::string_view Tag(std::string_view what) {
    Need(4, what);
    std::string_view tag(reinterpret_cast<const char*>(bytes_.data() + at_), 4);
    at_ += 4;
    return tag;
  }
  // Builds the value from little-endian bytes whatever the host's byte order: 44 AC 00 00 (hex)
  // gives 44100.
  std::uint32_t U32(std::string_view what) {
    Need(4, what);
    const std::uint8_t* p = bytes_.data() + at_;
    at_ += 4;
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
  }
  std::uint16_t U16(std::string_view what) {
    Need(2, what);
    const std::uint8_t* p = bytes_.data() + at_;
    at_ += 2;
    return std::uint16_t(p[0] | p[1] << 8);
  }
  // Does no bounds check of its own: the caller compares n with remaining() first, as ParseWav
  // does for the sample data.
  std::span<const std::uint8_t> Take(std::size_t n) {
    auto part = bytes_.subspan(at_, n);
    at_ += n;
    return part;
  }
  // Stops at the end of the input, so an oversized chunk that is being passed over ends the walk
  // and does not move at_ out of range.
  void Skip(std::size_t n) { at_ += std::min(n, remaining()); }

  [[noreturn]] void Fail(const std::string& problem) const { throw DataError(file_, "", "", problem); }

 private:
  void Need(std::size_t n, std::string_view what) const {
    if (remaining() < n)
      Fail("truncated: the file ends at byte " + std::to_string(bytes_.size()) + " inside the " +
           std::string(what));
  }

  std::span<const std::uint8_t> bytes_;
  const std::string& file_;
  std::size_t at_ = 0;
};

struct Format {
  std::uint16_t encoding = 0;
  std::uint16_t channels = 0;
  std::uint32_t sampleRate = 0;
  std::uint16_t bitsPerSample = 0;
};

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kExtensible = 0xFFFE;

Format ReadFormat(ByteReader& in, std::uint32_t size) {
  if (size < 16) in.Fail("the \"fmt \" chunk is " + std::to_string(size) + " bytes, expected at least 16");
  Format f;
  const std::size_t start = in.offset();
  f.encoding = in.U16("format chunk");
  f.channels = in.U16("format chunk");
  f.sampleRate = in.U32("format chunk");
  in.U32("format chunk");  // byte rate
  in.U16("format chunk");  // block align
  f.bitsPerSample = in.U16("format chunk");
  // The extensible form keeps the real encoding at byte 24 of the chunk (16 + 2 + 2 + 4). With
  // fewer than 40 bytes the encoding stays 0xFFFE and CheckFormat rejects it.
  if (f.encoding == kExtensible && size >= 40) {
    in.U16("format chunk");               // extension size
    in.U16("format chunk");               // valid bits
    in.U32("format chunk");               // channel mask
    f.encoding = in.U16("format chunk");  // first two bytes of the sub-format GUID
  }
  // Moves to the end of the chunk: 2 bytes for a size of 18, 14 for an extensible one of 40. The
  // subtraction cannot wrap, since 16 bytes are read from at least 16, or 26 from at least 40.
  in.Skip(size - (in.offset() - start));
  return f;
}

void CheckFormat(const ByteReader& in, const Format& f) {
  if (f.encoding != kPcm)
    in.Fail("encoding " + std::to_string(f.encoding) + " is not supported (only PCM, encoding 1)");
  if (f.bitsPerSample != 16)
    in.Fail(std::to_string(f.bitsPerSample) + "-bit samples are not supported (only 16-bit)");
  if (f.channels != 1 && f.channels != 2)
    in.Fail(std::to_string(f.channels) + " channels are not supported (only mono or stereo)");
  // The upper limit also keeps the later conversion of the rate to int in range.
  if (f.sampleRate == 0 || f.sampleRate > 384000)
    in.Fail("sample rate " + std::to_string(f.sampleRate) + " is out of range");
}

}  // namespace

PcmSound ParseWav(std::span<const std::uint8_t> bytes, const std::string& file) {
  ByteReader in(bytes, file);
  if (in.Tag("RIFF header") != "RIFF") in.Fail("not a WAV file (no \"RIFF\" header)");
  in.U32("RIFF header");
  if (in.Tag("RIFF header") != "WAVE") in.Fail("not a WAV file (RIFF form is not \"WAVE\")");

  std::optional<Format> format;
  while (in.remaining() > 0) {
    const std::string_view id = in.Tag("chunk header");
    const std::uint32_t size = in.U32("chunk header");
    if (id == "fmt ") {
      format = ReadFormat(in, size);
      CheckFormat(in, *format);
    } else if (id == "data") {
      if (!format) in.Fail("the \"data\" chunk comes before the \"fmt \" chunk");
      if (size > in.remaining())
        in.Fail("truncated: the \"data\" chunk claims " + std::to_string(size) + " bytes but " +
                std::to_string(in.remaining()) + " are left");
      const std::size_t frameBytes = 2u * format->channels;
      // CheckFormat allowed 1 or 2 channels, so the divisor is 2 or 4. Ten bytes of stereo fail
      // here (10 % 4 is 2); an empty chunk passes and gives a sound without samples.
      if (size % frameBytes != 0)
        in.Fail("the \"data\" chunk (" + std::to_string(size) + " bytes) is not a whole number of frames");
      const auto data = in.Take(size);
      PcmSound sound;
      sound.channels = format->channels;
      sound.sampleRate = int(format->sampleRate);
      sound.samples.resize(size / 2);
      // Samples are little-endian and signed: the bytes 00 80 (hex) become 0x8000, which is
      // -32768.
      for (std::size_t i = 0; i < sound.samples.size(); ++i)
        sound.samples[i] = std::int16_t(std::uint16_t(data[2 * i] | data[2 * i + 1] << 8));
      // The first data chunk ends the parse; chunks behind it are not read.
      return sound;
    } else {
      in.Skip(size + (size & 1u));  // chunks are padded to an even size
    }
  }
  if (!format) in.Fail("no \"fmt \" chunk");
  in.Fail("no \"data\" chunk");
}

PcmSound ReadWavFile(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) throw DataError(file.string(), "", "", "cannot open the file");
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(stream)),
                                        std::istreambuf_iterator<char>());
  return ParseWav(bytes, file.string());
}

}  // namespace kw
