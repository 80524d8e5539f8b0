#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Screenshot.h"

namespace {

namespace fs = std::filesystem;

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
std::vector<std::uint8_t> Picture(int width, int height) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  std::uint32_t noise = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      noise = noise * 1664525u + 1013904223u;
      const int kind = (y / 7 + x / 50) % 3;
      p[0] = kind == 0   ? 12
             : kind == 1 ? static_cast<std::uint8_t>(x + y)
                         : static_cast<std::uint8_t>(noise >> 24);
      p[1] = kind == 0   ? 14
             : kind == 1 ? static_cast<std::uint8_t>(2 * x)
                         : static_cast<std::uint8_t>(noise >> 16);
      p[2] = kind == 0   ? 30
             : kind == 1 ? static_cast<std::uint8_t>(y)
                         : static_cast<std::uint8_t>(noise >> 8);
      p[3] = static_cast<std::uint8_t>(noise);
    }
  return rgba;
}

std::uint32_t BigEndian(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// What a strict reader checks beyond the pixels: every chunk's CRC, and the image data as one
// zlib stream whose check value matches and which holds exactly the filtered rows.
void ExpectStrictlyValid(const std::vector<std::uint8_t>& png, int width, int height) {
  ASSERT_GE(png.size(), 8u);
  std::vector<std::uint8_t> data;
  bool ended = false;
  for (std::size_t at = 8; at + 12 <= png.size() && !ended;) {
    const std::uint32_t size = BigEndian(&png[at]);
    ASSERT_LE(at + 12 + size, png.size());
    const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           png.begin() + static_cast<std::ptrdiff_t>(at + 8));
    EXPECT_EQ(crc32(0, &png[at + 4], size + 4), BigEndian(&png[at + 8 + size])) << type;
    if (type == "IDAT") data.insert(data.end(), &png[at + 8], &png[at + 8 + size]);
    ended = type == "IEND";
    at += 12 + size;
  }
  EXPECT_TRUE(ended);
  const std::size_t filtered = static_cast<std::size_t>(width * 3 + 1) * height;
  std::vector<std::uint8_t> rows(filtered + 1);
  uLongf size = rows.size();
  EXPECT_EQ(uncompress(rows.data(), &size, data.data(), data.size()), Z_OK);
  EXPECT_EQ(size, filtered);
}

TEST_F(ScreenshotTest, ThePictureDecodesBackToItsPixelsInEitherRowOrder) {
  struct Case {
    int width, height;
    kw::RowOrder order;
  };
  // A pixel; a few rows; tall pictures cut into many bands of rows, the last one short.
  for (const Case c : {Case{1, 1, kw::RowOrder::TopFirst}, Case{5, 3, kw::RowOrder::BottomFirst},
                       Case{300, 701, kw::RowOrder::TopFirst}, Case{1280, 720, kw::RowOrder::BottomFirst},
                       Case{64, 2001, kw::RowOrder::BottomFirst}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const std::vector<std::uint8_t> rgba = Picture(c.width, c.height);
    const fs::path file = folder_ / "shot.png";
    ASSERT_TRUE(kw::WritePng(file, c.width, c.height, rgba, c.order));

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
    std::size_t wrong = 0;
    for (int y = 0; y < c.height; ++y) {
      const int source = c.order == kw::RowOrder::TopFirst ? y : c.height - 1 - y;
      for (int x = 0; x < c.width; ++x) {
        const std::uint8_t* want = &rgba[(static_cast<std::size_t>(source) * c.width + x) * 4];
        const stbi_uc* got = &decoded[(static_cast<std::size_t>(y) * c.width + x) * 4];
        wrong += std::memcmp(want, got, 3) != 0 || got[3] != 255;
      }
    }
    stbi_image_free(decoded);
    EXPECT_EQ(wrong, 0u);
  }
}

TEST_F(ScreenshotTest, APictureThatCannotBeWrittenIsAnErrorAndLeavesNoFile) {
  kw::LogCapture log;
  const std::vector<std::uint8_t> rgba = Picture(8, 8);
  EXPECT_FALSE(kw::WritePng(folder_ / "short.png", 8, 9, rgba));
  EXPECT_FALSE(kw::WritePng(folder_ / "none.png", 0, 8, rgba));
  EXPECT_FALSE(fs::exists(folder_ / "short.png"));
  EXPECT_FALSE(fs::exists(folder_ / "none.png"));
  EXPECT_TRUE(log.Contains(kw::LogLevel::Error, "no picture"));
  EXPECT_FALSE(kw::WritePng(folder_ / "missing" / "shot.png", 8, 8, rgba));
  EXPECT_TRUE(log.Contains(kw::LogLevel::Error, "missing/shot.png: the screenshot could not be written"));
}

}  // namespace
