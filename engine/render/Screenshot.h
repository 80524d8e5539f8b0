#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kw {

// The order of a picture's rows in memory: GL reads the bottom row first.
enum class RowOrder { TopFirst, BottomFirst };
// The order of a pixel's four bytes: a driver may hand its window's pixels over fastest as BGRA.
enum class ChannelOrder { Rgba, Bgra };

// A picture read back from the screen (or made), four bytes a pixel, rows without gaps.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  RowOrder rows = RowOrder::TopFirst;
  ChannelOrder channels = ChannelOrder::Rgba;
};

// Writes the picture as an opaque (RGB) PNG, quickly (zlib's fastest level, run-length matches,
// bands of rows packed side by side); false (after a logged error) on failure.
bool WritePng(const std::filesystem::path& file, const Picture& picture);

// "screenshot-<n>.png" in `folder` with the smallest n >= 1 not taken yet.
std::filesystem::path NextScreenshotPath(const std::filesystem::path& folder);

}  // namespace kw
