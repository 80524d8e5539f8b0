#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kw {

// Writes RGBA rows (top row first) as an opaque (RGB) PNG, quickly (zlib's fastest level, run-length matches); false
// (after a logged error) on failure.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba);

// "screenshot-<n>.png" in `folder` with the smallest n >= 1 not taken yet.
std::filesystem::path NextScreenshotPath(const std::filesystem::path& folder);

}  // namespace kw
