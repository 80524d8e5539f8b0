// The sprite atlas's index (Atlas/Sprites.json): any index is taken, with every sprite placed
// inside its page, or refused with a logged error (sprites are then read one by one); the
// sprites it names are found or not, never with a frame outside their image.

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/render/Sprite.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kw::LogCapture quiet;
  const std::filesystem::path root = kwfuzz::Scratch() / "root";
  static const bool made = [&] {
    std::filesystem::create_directories(root / "Sprites");
    for (const char* name : {"A", "B"})
      std::filesystem::copy_file(KW_FIXTURES_DIR "/data/Sprites/Dot.png", root / "Sprites" / (std::string(name) + ".png"),
                                 std::filesystem::copy_options::overwrite_existing);
    return true;
  }();
  (void)made;
  kwfuzz::WriteFile(root / "Atlas" / "Sprites.json", kwfuzz::Text(data, size));
  kw::Resources resources({root});
  kw::SpriteLibrary sprites(resources);
  for (const char* path : {"Sprites/A", "Sprites/B", "Sprites/Missing"}) {
    const kw::Sprite* sprite = sprites.Get(path);
    if (!sprite) continue;
    KW_FUZZ_CHECK(!sprite->frames.empty());
    for (const kw::SpriteFrame& f : sprite->frames) {
      KW_FUZZ_CHECK(f.x >= 0 && f.y >= 0 && f.width > 0 && f.height > 0);
      KW_FUZZ_CHECK(static_cast<long long>(f.x) + f.width <= sprite->imageWidth);
      KW_FUZZ_CHECK(static_cast<long long>(f.y) + f.height <= sprite->imageHeight);
    }
    if (const kw::AtlasPlace* place = sprites.atlasPlace(sprite->image)) {
      KW_FUZZ_CHECK(place->page >= 0);
      KW_FUZZ_CHECK(place->clip.x >= 0 && place->clip.y >= 0 && place->clip.z <= 1 && place->clip.w <= 1);
    }
  }
  return 0;
}
