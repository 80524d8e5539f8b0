#include "engine/render/Screenshot.h"

#ifdef __EMSCRIPTEN__
#include <stb_image_write.h>
#else
#include <zlib.h>
#endif

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Log.h"

namespace kw {

#ifdef __EMSCRIPTEN__
// The browser build has no zlib: stb writes the file (screenshots there are rare).
bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) {
    Log::Error(file.string() + ": the screenshot could not be written (no picture)");
    return false;
  }
  if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4)) {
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

// RGB rows, each behind the "Sub" filter byte: a screenshot's flat night and ramps turn into
// long runs of small numbers, which zlib's fastest level packs well.
std::vector<std::uint8_t> FilteredRows(int width, int height, const std::vector<std::uint8_t>& rgba) {
  const std::size_t row = static_cast<std::size_t>(width) * 3 + 1;
  std::vector<std::uint8_t> rows(row * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    std::uint8_t* out = &rows[row * static_cast<std::size_t>(y)];
    const std::uint8_t* in = &rgba[static_cast<std::size_t>(y) * width * 4];
    *out++ = 1;
    std::array<std::uint8_t, 3> left{};
    for (int x = 0; x < width; ++x, in += 4)
      for (int c = 0; c < 3; ++c) {
        *out++ = static_cast<std::uint8_t>(in[c] - left[c]);
        left[c] = in[c];
      }
  }
  return rows;
}

// zlib's fastest level with run-length matches only: after the filter, the runs are what there
// is to find, and it is both quicker and smaller than the general search.
bool Deflate(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return false;
  out.resize(deflateBound(&stream, static_cast<uLong>(in.size())));
  stream.next_in = const_cast<Bytef*>(in.data());
  stream.avail_in = static_cast<uInt>(in.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return done;
}

}  // namespace

bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) {
    Log::Error(file.string() + ": the screenshot could not be written (no picture)");
    return false;
  }
  const std::vector<std::uint8_t> rows = FilteredRows(width, height, rgba);
  std::vector<std::uint8_t> packed;
  if (!Deflate(rows, packed)) {
    Log::Error(file.string() + ": the screenshot could not be compressed");
    return false;
  }

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> header;
  PutBigEndian(header, static_cast<std::uint32_t>(width));
  PutBigEndian(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, standard filters, no interlace
  PutChunk(png, "IHDR", header.data(), header.size());
  PutChunk(png, "IDAT", packed.data(), packed.size());
  PutChunk(png, "IEND", nullptr, 0);

  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(file.c_str(), "wb"), &std::fclose);
  if (!out || std::fwrite(png.data(), 1, png.size(), out.get()) != png.size() ||
      std::fflush(out.get()) != 0) {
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
