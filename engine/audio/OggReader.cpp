/*
 * Decodes a whole Ogg Vorbis sound held in memory into 16-bit PCM and throws DataError for what it
 * does not accept. ReadOggFile loads a file's bytes and hands them to ParseOgg, which gives
 * libvorbisfile callbacks over a Source, a cursor into those bytes. The form of the sound is
 * checked before decoding and its length before each block is kept, so the result cannot grow
 * without limit. OpenFile ties the decoder's cleanup to its scope, which covers the throws on the
 * way.
 */
#include "engine/audio/OggReader.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "engine/data/DataError.h"

namespace kw {

namespace {

// The longest sound read: the game's longest is a few seconds of music; this keeps a file that
// claims hours (or decodes forever) from taking the memory.
constexpr double kMostSeconds = 600;
constexpr long kMostSampleRate = 192000;

// libvorbisfile reads the bytes through these, from memory.
struct Source {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

// Follows fread and counts whole items: with 10 bytes left and items of 4 it copies 8 bytes and
// returns 2. A return of 0 tells the decoder that the data has ended.
std::size_t ReadBytes(void* into, std::size_t size, std::size_t count, void* source) {
  auto& s = *static_cast<Source*>(source);
  if (size == 0) return 0;
  const std::size_t items = std::min(count, (s.bytes.size() - s.at) / size);
  if (items == 0) return 0;
  std::memcpy(into, s.bytes.data() + s.at, items * size);
  s.at += items * size;
  return items;
}

int SeekBytes(void* source, ogg_int64_t offset, int whence) {
  auto& s = *static_cast<Source*>(source);
  const auto size = static_cast<ogg_int64_t>(s.bytes.size());
  ogg_int64_t from = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s.at) : size;
  // Measured against the room on either side, so a huge offset cannot overflow a sum. With 100
  // bytes and from at 40, offsets from -40 to 60 pass. Keeping the cursor within the data also
  // keeps the subtraction in ReadBytes from wrapping.
  if (offset < -from || offset > size - from) return -1;
  s.at = static_cast<std::size_t>(from + offset);
  return 0;
}

long TellBytes(void* source) { return static_cast<long>(static_cast<Source*>(source)->at); }

// Closes the decoder whatever way the reading ends.
struct OpenFile {
  OggVorbis_File file{};
  // Set only once the open has succeeded, since a failed one leaves nothing for ov_clear to free.
  bool open = false;
  ~OpenFile() {
    if (open) ov_clear(&file);
  }
};

}  // namespace

PcmSound ParseOgg(std::span<const std::uint8_t> bytes, const std::string& file) {
  const auto fail = [&](const std::string& why) { return DataError(file, "", "", why); };
  Source source{bytes};
  // There is no close callback, because Source only borrows the caller's bytes.
  const ov_callbacks callbacks{ReadBytes, SeekBytes, nullptr, TellBytes};
  OpenFile ogg;
  if (ov_open_callbacks(&source, &ogg.file, nullptr, 0, callbacks) != 0) throw fail("not an Ogg Vorbis sound");
  ogg.open = true;
  const vorbis_info* info = ov_info(&ogg.file, -1);
  if (!info) throw fail("not an Ogg Vorbis sound");
  if (info->channels < 1 || info->channels > 2) throw fail("a sound of 1 or 2 channels was expected");
  if (info->rate < 1 || info->rate > kMostSampleRate)
    throw fail("the sample rate " + std::to_string(info->rate) + " Hz is not one of a sound");
  const int channels = info->channels;
  const long rate = info->rate;
  // Counts the samples of all channels together: stereo at 48000 Hz may have 600 * 48000 * 2 =
  // 57,600,000.
  const auto mostSamples = static_cast<std::size_t>(kMostSeconds * static_cast<double>(rate)) *
                           static_cast<std::size_t>(channels);

  PcmSound sound;
  sound.channels = channels;
  sound.sampleRate = static_cast<int>(rate);
  char buffer[16384];
  for (;;) {
    int link = 0;
    // Returns bytes, not samples, and often fewer than the buffer holds; only 0 means the end.
    const long read = ov_read(&ogg.file, buffer, sizeof buffer, /*bigendianp=*/0, /*word=*/2, /*sgned=*/1, &link);
    if (read == 0) break;
    if (read == OV_HOLE) continue;  // a gap in the data: the decoder goes on after it
    if (read < 0) throw fail("the sound's data is damaged");
    // A chained stream may change its form from one link to the next; the game's sounds do not.
    const vorbis_info* now = ov_info(&ogg.file, link);
    if (!now || now->channels != channels || now->rate != rate)
      throw fail("the sound changes its channels or sample rate part way");
    const std::size_t samples = static_cast<std::size_t>(read) / sizeof(std::int16_t);
    if (sound.samples.size() + samples > mostSamples)
      throw fail("the sound is longer than " + std::to_string(static_cast<int>(kMostSeconds)) + " s");
    const std::size_t start = sound.samples.size();
    sound.samples.resize(start + samples);
    std::memcpy(sound.samples.data() + start, buffer, samples * sizeof(std::int16_t));
  }
  if (sound.samples.empty()) throw fail("the sound holds no samples");
  return sound;
}

PcmSound ReadOggFile(const std::filesystem::path& file) {
  constexpr std::uintmax_t kMostBytes = 64u << 20;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) throw DataError(file.string(), "", "", "not a regular file");
  if (std::filesystem::file_size(file, ec) > kMostBytes) throw DataError(file.string(), "", "", "the file is over 64 MB");
  std::ifstream stream(file, std::ios::binary);
  if (!stream) throw DataError(file.string(), "", "", "cannot open the file");
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(stream)),
                                        std::istreambuf_iterator<char>());
  return ParseOgg(bytes, file.string());
}

}  // namespace kw
