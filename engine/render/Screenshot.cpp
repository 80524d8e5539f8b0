#include "engine/render/Screenshot.h"

#include <stb_image_write.h>

#include <string>

#include "engine/core/Log.h"

namespace kw {

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba) {
  std::vector<std::uint8_t> opaque = rgba;
  for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  if (!stbi_write_png(file.c_str(), width, height, 4, opaque.data(), width * 4)) {
    Log::Error(file.string() + ": the screenshot could not be written");
    return false;
  }
  return true;
}

std::filesystem::path NextScreenshotPath(const std::filesystem::path& folder) {
  for (int n = 1;; ++n) {
    std::filesystem::path p = folder / ("screenshot-" + std::to_string(n) + ".png");
    std::error_code error;
    if (!std::filesystem::exists(p, error)) return p;
  }
}

}  // namespace kw
