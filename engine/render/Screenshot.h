#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kw {

// The order of a picture's rows in memory: GL reads the bottom row first.
enum class RowOrder { TopFirst, BottomFirst };

// Writes RGBA rows as an opaque (RGB) PNG, quickly (zlib's fastest level, run-length matches, bands
// of rows packed side by side); false (after a logged error) on failure.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
              RowOrder order = RowOrder::TopFirst);

// "screenshot-<n>.png" in `folder` with the smallest n >= 1 not taken yet.
std::filesystem::path NextScreenshotPath(const std::filesystem::path& folder);

}  // namespace kw
