#include "engine/render/Screenshot.h"

#ifdef __EMSCRIPTEN__
#include <stb_image_write.h>
#else
#include <zlib.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"

namespace kw {

namespace {

bool HoldsItsPixels(const std::filesystem::path& file, const Picture& picture) {
  if (picture.width > 0 && picture.height > 0 &&
      picture.pixels.size() >= static_cast<std::size_t>(picture.width) * picture.height * 4)
    return true;
  Log::Error(file.string() + ": the screenshot could not be written (no picture)");
  return false;
}

// The source of the picture's row `y` (counted from the top).
const std::uint8_t* Row(const Picture& picture, int y) {
  const int row = picture.rows == RowOrder::TopFirst ? y : picture.height - 1 - y;
  return picture.pixels.data() + static_cast<std::size_t>(picture.width) * 4 * static_cast<std::size_t>(row);
}

}  // namespace

#ifdef __EMSCRIPTEN__
// The browser build has no zlib: stb writes the file (screenshots there are rare).
bool WritePng(const std::filesystem::path& file, const Picture& picture) {
  if (!HoldsItsPixels(file, picture)) return false;
  const bool bgra = picture.channels == ChannelOrder::Bgra;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(picture.width) * picture.height * 3);
  std::uint8_t* out = rgb.data();
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* in = Row(picture, y);
    for (int x = 0; x < picture.width; ++x, in += 4) {
      *out++ = in[bgra ? 2 : 0];
      *out++ = in[1];
      *out++ = in[bgra ? 0 : 2];
    }
  }
  if (!stbi_write_png(file.c_str(), picture.width, picture.height, 3, rgb.data(), picture.width * 3)) {
    Log::Error(file.string() + ": the screenshot could not be written");
    return false;
  }
  return true;
}
#else
namespace {

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::uint8_t* data,
              std::size_t size) {
  PutBigEndian(out, static_cast<std::uint32_t>(size));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  PutBigEndian(out, static_cast<std::uint32_t>(crc));
}

// The picture is packed in bands of rows, side by side on a few threads: a full-screen picture
// takes zlib tens of milliseconds on one core. The bands depend on the picture's size alone, so
// the file is the same whatever the machine's core count.
constexpr int kMaxBands = 8;
constexpr int kMinBandRows = 32;

int BandRows(int height) { return std::max(kMinBandRows, (height + kMaxBands - 1) / kMaxBands); }

struct Band {
  int firstRow = 0, rows = 0;
  bool last = false;
  std::vector<std::uint8_t> packed;  // raw deflate, ended by a sync flush (the last band: finished)
  uLong adler = 1;                   // of the band's filtered rows
  uLong crc = 0;                     // of `packed`
  std::size_t filteredSize = 0;
  bool ok = false;
};

// The row as RGB behind the "Sub" filter byte: a screenshot's flat night and ramps turn into
// long runs of small numbers, which zlib's fastest level packs well.
template <ChannelOrder channels>
void FilterRow(const std::uint8_t* in, int width, std::uint8_t* out) {
  constexpr int red = channels == ChannelOrder::Rgba ? 0 : 2, blue = 2 - red;
  *out++ = 1;
  *out++ = in[red];
  *out++ = in[1];
  *out++ = in[blue];
  for (int x = 1; x < width; ++x, in += 4) {
    *out++ = static_cast<std::uint8_t>(in[4 + red] - in[red]);
    *out++ = static_cast<std::uint8_t>(in[4 + 1] - in[1]);
    *out++ = static_cast<std::uint8_t>(in[4 + blue] - in[blue]);
  }
}

// Feeds `size` bytes to the stream, growing the band's output as it fills; with Z_FINISH, until
// the stream is finished.
bool Feed(z_stream& stream, const std::uint8_t* in, std::size_t size, int flush,
          std::vector<std::uint8_t>& out) {
  stream.next_in = const_cast<Bytef*>(in);
  stream.avail_in = static_cast<uInt>(size);
  for (;;) {
    stream.next_out = out.data() + stream.total_out;
    stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
    const int result = deflate(&stream, flush);
    if (flush == Z_FINISH ? result == Z_STREAM_END : stream.avail_in == 0 && stream.avail_out > 0)
      return true;
    if ((result != Z_OK && result != Z_BUF_ERROR) || stream.avail_out > 0)
      return false;  // stuck with room left
    out.resize(out.size() * 2);
  }
}

// zlib's fastest level with run-length matches only: after the filter, the runs are what there
// is to find, and it is both quicker and smaller than the general search. Each band is a raw
// stream of its own; a sync flush ends all but the last on a byte, so they join into one stream.
// The rows are filtered one at a time, into memory that stays in the cache.
template <ChannelOrder channels>
void PackBand(const Picture& picture, Band& band) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) return;
  const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&stream, &deflateEnd);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.width) * 3 + 1);
  band.filteredSize = row.size() * static_cast<std::size_t>(band.rows);
  band.packed.resize(band.filteredSize / 4 + 64);
  band.ok = true;
  for (int y = band.firstRow; band.ok && y < band.firstRow + band.rows; ++y) {
    FilterRow<channels>(Row(picture, y), picture.width, row.data());
    band.adler = adler32(band.adler, row.data(), static_cast<uInt>(row.size()));
    band.ok = Feed(stream, row.data(), row.size(), Z_NO_FLUSH, band.packed);
  }
  band.ok = band.ok && Feed(stream, nullptr, 0, band.last ? Z_FINISH : Z_SYNC_FLUSH, band.packed);
  band.packed.resize(stream.total_out);
  band.crc = crc32(0, band.packed.data(), static_cast<uInt>(band.packed.size()));
}

void PackBands(const Picture& picture, std::vector<Band>& bands) {
  std::atomic<std::size_t> next = 0;
  const auto work = [&] {
    for (std::size_t i; (i = next++) < bands.size();) {
      try {
        if (picture.channels == ChannelOrder::Rgba)
          PackBand<ChannelOrder::Rgba>(picture, bands[i]);
        else
          PackBand<ChannelOrder::Bgra>(picture, bands[i]);
      } catch (const std::bad_alloc&) {
        bands[i].ok = false;
      }
    }
  };
  std::vector<std::thread> helpers;
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  try {
    while (helpers.size() + 1 < std::min(bands.size(), cores)) helpers.emplace_back(work);
  } catch (const std::system_error&) {
    // Fewer helpers: the bands left are packed here.
  }
  work();
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace

bool WritePng(const std::filesystem::path& file, const Picture& picture) {
  if (!HoldsItsPixels(file, picture)) return false;
  const int width = picture.width, height = picture.height;
  std::vector<Band> bands;
  for (int first = 0, rows = BandRows(height); first < height; first += rows)
    bands.push_back(
        {.firstRow = first, .rows = std::min(rows, height - first), .last = first + rows >= height});
  PackBands(picture, bands);

  // One IDAT chunk, one zlib stream: its header, the bands, and the check value of all the
  // filtered rows. The check value and the chunk's CRC are joined from the bands' own, and the
  // bands go to the file as they are.
  std::size_t packed = 0;
  for (const Band& band : bands) {
    if (!band.ok) {
      Log::Error(file.string() + ": the screenshot could not be compressed");
      return false;
    }
    packed += band.packed.size();
  }
  std::vector<std::uint8_t> head = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> header;
  PutBigEndian(header, static_cast<std::uint32_t>(width));
  PutBigEndian(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, standard filters, no interlace
  PutChunk(head, "IHDR", header.data(), header.size());
  PutBigEndian(head, static_cast<std::uint32_t>(2 + packed + 4));
  const std::size_t type = head.size();
  head.insert(head.end(), {'I', 'D', 'A', 'T', 0x78, 0x01});  // deflate, 32 KB window, fastest level
  uLong crc = crc32(0, head.data() + type, static_cast<uInt>(head.size() - type));
  uLong adler = adler32(0, nullptr, 0);
  for (const Band& band : bands) {
    crc = crc32_combine(crc, band.crc, static_cast<z_off_t>(band.packed.size()));
    adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.filteredSize));
  }
  std::vector<std::uint8_t> tail;
  PutBigEndian(tail, static_cast<std::uint32_t>(adler));
  crc = crc32(crc, tail.data(), 4);
  PutBigEndian(tail, static_cast<std::uint32_t>(crc));
  PutChunk(tail, "IEND", nullptr, 0);

  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(file.c_str(), "wb"), &std::fclose);
  const auto put = [&out](const std::vector<std::uint8_t>& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), out.get()) == bytes.size();
  };
  bool written = out && put(head);
  for (const Band& band : bands) written = written && put(band.packed);
  if (!written || !put(tail) || std::fflush(out.get()) != 0) {
    Log::Error(file.string() + ": the screenshot could not be written");
    return false;
  }
  return true;
}
#endif

std::filesystem::path NextScreenshotPath(const std::filesystem::path& folder) {
  for (int n = 1;; ++n) {
    std::filesystem::path p = folder / ("screenshot-" + std::to_string(n) + ".png");
    std::error_code error;
    if (!std::filesystem::exists(p, error)) return p;
  }
}

}  // namespace kw
