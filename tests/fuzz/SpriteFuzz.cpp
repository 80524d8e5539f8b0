// Sprites: an image file and its sidecar. Input starting with '{' is a sidecar beside a
// 32x16 image, anything else is the image itself. Either the sprite is refused (one logged
// error) or every frame lies inside the image; an image's pixels decode or are refused.

#include <stb_image.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/render/Sprite.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// A 32x16 PNG, as the art generator writes them.
const std::filesystem::path& BaseImage() {
  static const std::filesystem::path file = KW_FIXTURES_DIR "/fuzz/Image32x16.png";
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  kw::LogCapture quiet;
  const fs::path root = kwfuzz::Scratch();
  fs::remove_all(root / "Sprites");
  fs::create_directories(root / "Sprites");
  const bool sidecar = size > 0 && data[0] == '{';
  if (sidecar) {
    fs::copy_file(BaseImage(), root / "Sprites/Fuzz.png");
    kwfuzz::WriteFile(root / "Sprites/Fuzz.json", std::span(data, size));
  } else {
    kwfuzz::WriteFile(root / "Sprites/Fuzz.png", std::span(data, size));
    // The renderer's decode of the pixels.
    int w = 0, h = 0, channels = 0;
    if (stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4)) {
      KW_FUZZ_CHECK(w > 0 && h > 0);
      stbi_image_free(pixels);
    }
  }

  kw::Resources resources({root});
  kw::SpriteLibrary library(resources);
  const kw::Sprite* sprite = library.Get("Sprites/Fuzz");
  if (!sprite) {
    KW_FUZZ_CHECK(quiet.Count(kw::LogLevel::Error) == 1);
    return 0;
  }
  KW_FUZZ_CHECK(!sprite->frames.empty() && sprite->pixelsPerUnit > 0 && std::isfinite(sprite->pixelsPerUnit));
  for (std::size_t i = 0; i < sprite->frames.size(); ++i) {
    const kw::SpriteFrame& f = sprite->frames[i];
    KW_FUZZ_CHECK(f.x >= 0 && f.y >= 0 && f.width > 0 && f.height > 0);
    KW_FUZZ_CHECK(std::int64_t{f.x} + f.width <= sprite->imageWidth &&
                  std::int64_t{f.y} + f.height <= sprite->imageHeight);
    const glm::vec4 uv = sprite->uvRect(static_cast<int>(i));
    KW_FUZZ_CHECK(uv.x >= 0 && uv.z <= 1 && uv.y >= 0 && uv.w <= 1);
  }
  return 0;
}
