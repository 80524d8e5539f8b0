/*
 * Checks the PNG writer by making pictures in memory, writing them to a temporary folder and
 * reading the files back in two ways. ExpectStrictlyValid walks the chunks and unpacks the image
 * data with zlib; stb_image then decodes the file, and each pixel is compared with the source.
 * Made and Rgb both know the row and channel order, so the same comparison serves every layout.
 * The last test covers pictures and paths that cannot be written.
 */
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Screenshot.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder, named after the process so that test programs running side by
// side do not share it. Removal takes an error code, so a failed clean-up does not throw.
class ScreenshotTest : public ::testing::Test {
 protected:
  fs::path folder_ = fs::temp_directory_path() / ("kw-screenshot-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(folder_); }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(folder_, error);
  }
};

// Flat night, a ramp, and noise that no run-length match packs: the three kinds of rows a
// screenshot has, with an alpha the file must drop.
kw::Picture Made(int width, int height, kw::RowOrder rows, kw::ChannelOrder channels) {
  kw::Picture picture{.width = width, .height = height, .rows = rows, .channels = channels};
  picture.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  // A fixed start makes the picture the same on every run; the unsigned arithmetic below wraps
  // around by definition.
  std::uint32_t noise = 12345;
  for (std::size_t i = 0; i < picture.pixels.size(); i += 4) {
    const int x = static_cast<int>(i / 4 % width), y = static_cast<int>(i / 4 / width);
    noise = noise * 1664525u + 1013904223u;
    // The kinds change in blocks 50 pixels wide and 7 rows high. In the first row x 0 to 49 is
    // flat, 50 to 99 a ramp and 100 to 149 noise. The ramp wraps at 256: x 200 in row 0 gives 200,
    // 400 - 256 = 144 and 600 - 512 = 88.
    const int kind = (y / 7 + x / 50) % 3;
    for (int c = 0; c < 3; ++c)
      picture.pixels[i + c] = static_cast<std::uint8_t>(kind == 0   ? 12 + 9 * c
                                                        : kind == 1 ? x * (c + 1) + y
                                                                    : noise >> (8 * c + 8));
    picture.pixels[i + 3] = static_cast<std::uint8_t>(noise);
  }
  return picture;
}

// The picture's pixel (x, y), counted from the top left, as RGB.
std::array<std::uint8_t, 3> Rgb(const kw::Picture& picture, int x, int y) {
  // With the bottom row stored first, y 0 of a picture 3 high is the stored row 2.
  const int row = picture.rows == kw::RowOrder::TopFirst ? y : picture.height - 1 - y;
  const std::uint8_t* p = &picture.pixels[(static_cast<std::size_t>(row) * picture.width + x) * 4];
  if (picture.channels == kw::ChannelOrder::Bgra) return {p[2], p[1], p[0]};
  return {p[0], p[1], p[2]};
}

std::uint32_t BigEndian(const std::uint8_t* p) {
  // Widened before shifting, because a byte of 128 or more shifted by 24 would not fit a signed
  // int.
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// What a strict reader checks beyond the pixels: every chunk's CRC, and the image data as one
// zlib stream whose check value matches and which holds exactly the filtered rows.
void ExpectStrictlyValid(const std::vector<std::uint8_t>& png, int width, int height) {
  ASSERT_GE(png.size(), 8u);
  std::vector<std::uint8_t> data;
  bool ended = false;
  // Starts behind the 8-byte signature. A chunk is a 4-byte size, a 4-byte type, the data and a
  // 4-byte CRC, so it takes 12 + size bytes: a header chunk with 13 bytes of data at 8 puts the
  // next one at 33.
  for (std::size_t at = 8; at + 12 <= png.size() && !ended;) {
    const std::uint32_t size = BigEndian(&png[at]);
    // Must come before the reads below, which trust the size. A failed ASSERT leaves only this
    // helper; the calling test goes on.
    ASSERT_LE(at + 12 + size, png.size());
    const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           png.begin() + static_cast<std::ptrdiff_t>(at + 8));
    // The CRC covers the type and the data but not the size field, hence the start at 4 and the
    // length of size + 4.
    EXPECT_EQ(crc32(0, &png[at + 4], size + 4), BigEndian(&png[at + 8 + size])) << type;
    // The image data may be split over several IDAT chunks, which form one stream only when
    // joined.
    if (type == "IDAT") data.insert(data.end(), &png[at + 8], &png[at + 8 + size]);
    ended = type == "IEND";
    at += 12 + size;
  }
  EXPECT_TRUE(ended);
  // Each row is one filter byte and three bytes per pixel: 5 x 3 pixels give 16 * 3 = 48.
  const std::size_t filtered = static_cast<std::size_t>(width * 3 + 1) * height;
  // The spare byte lets a stream that is one byte too long show up as a wrong size.
  std::vector<std::uint8_t> rows(filtered + 1);
  uLongf size = rows.size();
  EXPECT_EQ(uncompress(rows.data(), &size, data.data(), data.size()), Z_OK);
  EXPECT_EQ(size, filtered);
}

TEST_F(ScreenshotTest, ThePictureDecodesBackToItsPixelsInEveryLayout) {
  using kw::ChannelOrder;
  using kw::RowOrder;
  struct Case {
    int width, height;
    RowOrder rows;
    ChannelOrder channels;
  };
  // A pixel; a few rows; tall pictures cut into many bands of rows, the last one short.
  for (const Case c : {Case{1, 1, RowOrder::TopFirst, ChannelOrder::Rgba},
                       Case{5, 3, RowOrder::BottomFirst, ChannelOrder::Bgra},
                       Case{300, 701, RowOrder::TopFirst, ChannelOrder::Rgba},
                       Case{1280, 720, RowOrder::BottomFirst, ChannelOrder::Bgra},
                       Case{64, 2001, RowOrder::BottomFirst, ChannelOrder::Rgba}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const kw::Picture picture = Made(c.width, c.height, c.rows, c.channels);
    const fs::path file = folder_ / "shot.png";
    ASSERT_TRUE(kw::WritePng(file, picture));

    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(in)), {});
    ExpectStrictlyValid(png, c.width, c.height);
    int width = 0, height = 0, channels = 0;
    stbi_uc* decoded =
        stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels, 4);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(channels, 3);
    // Counted and checked once, since 1280 x 720 has 921600 pixels and a check for each could
    // flood the output.
    std::size_t wrong = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const stbi_uc* got = &decoded[(static_cast<std::size_t>(y) * c.width + x) * 4];
        wrong += Rgb(picture, x, y) != std::array<std::uint8_t, 3>{got[0], got[1], got[2]} || got[3] != 255;
      }
    stbi_image_free(decoded);
    EXPECT_EQ(wrong, 0u);
  }
}

TEST_F(ScreenshotTest, APictureThatCannotBeWrittenIsAnErrorAndLeavesNoFile) {
  kw::LogCapture log;
  kw::Picture shortOfRows = Made(8, 8, kw::RowOrder::TopFirst, kw::ChannelOrder::Rgba);
  // Nine rows of 8 pixels need 288 bytes, but only 256 are there.
  shortOfRows.height = 9;
  EXPECT_FALSE(kw::WritePng(folder_ / "short.png", shortOfRows));
  EXPECT_FALSE(kw::WritePng(folder_ / "none.png", kw::Picture{}));
  EXPECT_FALSE(fs::exists(folder_ / "short.png"));
  EXPECT_FALSE(fs::exists(folder_ / "none.png"));
  EXPECT_TRUE(log.Contains(kw::LogLevel::Error, "no picture"));
  const kw::Picture picture = Made(8, 8, kw::RowOrder::TopFirst, kw::ChannelOrder::Rgba);
  // The folder "missing" does not exist and is not created, so a valid picture fails here because
  // of its path.
  EXPECT_FALSE(kw::WritePng(folder_ / "missing" / "shot.png", picture));
  EXPECT_TRUE(log.Contains(kw::LogLevel::Error, "missing/shot.png: the screenshot could not be written"));
}

}  // namespace
