/*
 * Turns a resource path into a cached sprite description, without decoding pixels. The constructor
 * looks for an atlas index in the resource roots; after that Get asks Load, which takes the
 * description from the index when the file found belongs to the atlas's root, and otherwise from
 * the PNG's header and its sidecar. Both routes pass through ApplySidecar, so both obey the same
 * checks. Errors in the data travel as DataError and are caught and logged here, ending in a
 * fallback or a null sprite. Image numbers are positions in images_, which only grows.
 */
#include "engine/render/Sprite.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <utility>

#include <stb_image.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "engine/data/JsonNumber.h"
#include "engine/data/Resources.h"

namespace kw {

namespace {

// The sidecar's keys, read into `sprite` (whose image size is already known).
void ApplySidecar(const nlohmann::json& json, const std::string& name, Sprite& sprite) {
  // Throws every time, so the code after each check may rely on what was checked.
  const auto fail = [&](const std::string& field, const std::string& problem) {
    throw DataError(name, "", field, problem);
  };
  if (!json.is_object()) fail("", "expected an object");
  for (const auto& [key, value] : json.items()) {
    if (key == "pivot") {
      if (!value.is_array() || value.size() != 2 || !FloatOf(value[0]) || !FloatOf(value[1]))
        fail(key, "expected [x, y]");
      sprite.pivot = {*FloatOf(value[0]), *FloatOf(value[1])};
    } else if (key == "pixelsPerUnit") {
      const std::optional<float> ppu = FloatOf(value);
      if (!ppu || *ppu <= 0) fail(key, "expected a number above 0");
      sprite.pixelsPerUnit = *ppu;
    } else if (key == "frames") {
      if (!value.is_array() || value.empty()) fail(key, "expected an array of [x, y, width, height]");
      // Replaces the whole-image frame the caller put in. The array was checked not to be empty,
      // so a sprite keeps at least one frame, which Sprite::frame needs for its division.
      sprite.frames.clear();
      for (std::size_t i = 0; i < value.size(); ++i) {
        const nlohmann::json& r = value[i];
        const std::string field = "frames[" + std::to_string(i) + "]";
        if (!r.is_array() || r.size() != 4) fail(field, "expected [x, y, width, height]");
        int n[4];
        for (std::size_t k = 0; k < 4; ++k) {
          // A number written as 3.0 is a floating-point value to the JSON library and is refused
          // here, just as 3.5 is.
          const std::optional<int> whole = r[k].is_number_integer() ? WholeOf<int>(r[k]) : std::nullopt;
          if (!whole) fail(field, "expected whole numbers of pixels");
          n[k] = *whole;
        }
        const SpriteFrame f{n[0], n[1], n[2], n[3]};
        // In 64 bits: x + width must not overflow on the way to the check.
        const auto right = std::int64_t{f.x} + f.width, bottom = std::int64_t{f.y} + f.height;
        if (f.x < 0 || f.y < 0 || f.width <= 0 || f.height <= 0 || right > sprite.imageWidth ||
            bottom > sprite.imageHeight)
          fail(field, "the rectangle is not inside the " + std::to_string(sprite.imageWidth) + "x" +
                          std::to_string(sprite.imageHeight) + " image");
        sprite.frames.push_back(f);
      }
    } else {
      fail(key, "unknown key (expected pivot, pixelsPerUnit or frames)");
    }
  }
}

void ReadSidecar(const std::filesystem::path& file, const std::string& name, Sprite& sprite) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  ApplySidecar(ParseJsonText(text.str(), name), name, sprite);
}

// Entry `index` of the array under `key`, or nullopt when the key, the array, the element or a
// whole number is absent; each test guards the one after it.
std::optional<int> WholeAt(const nlohmann::json& entry, const char* key, std::size_t index) {
  const auto it = entry.find(key);
  if (it == entry.end() || !it->is_array() || index >= it->size() || !(*it)[index].is_number_integer())
    return std::nullopt;
  return WholeOf<int>((*it)[index]);
}

}  // namespace

std::filesystem::path SpriteAtlas::PageFile(int page) const {
  return root / "Atlas" / ("Sprites_" + std::to_string(page) + ".rgba");
}

// The second remainder handles negative numbers, since % keeps the sign: with 4 frames, -1 gives
// -1, then 3, and 5 gives 1.
const SpriteFrame& Sprite::frame(int index) const {
  const int n = static_cast<int>(frames.size());
  return frames[static_cast<std::size_t>(((index % n) + n) % n)];
}

Vec2 Sprite::worldSize(int index) const {
  const SpriteFrame& f = frame(index);
  return Vec2(f.width, f.height) / pixelsPerUnit;
}

// A 32x64 frame at (32, 0) of a 128x64 image gives (0.25, 0, 0.5, 1). These are coordinates of the
// whole image, not of an atlas page; AtlasPlace::region maps them on.
glm::vec4 Sprite::uvRect(int index) const {
  const SpriteFrame& f = frame(index);
  const float w = static_cast<float>(imageWidth), h = static_cast<float>(imageHeight);
  return {f.x / w, f.y / h, (f.x + f.width) / w, (f.y + f.height) / h};
}

// Slot 0, the white image, must exist before OpenAtlas, which may give it a place. The library
// keeps a pointer to `resources`, which must outlive it.
SpriteLibrary::SpriteLibrary(Resources& resources) : resources_(&resources), images_(1) { OpenAtlas(); }

// An image number out of range throws std::out_of_range. The reference points into images_, so it
// holds only until a later Get adds an image; the same goes for the pointer from atlasPlace.
const std::filesystem::path& SpriteLibrary::imageFile(int image) const {
  return images_.at(static_cast<std::size_t>(image)).file;
}

const AtlasPlace* SpriteLibrary::atlasPlace(int image) const {
  const ImageSource& source = images_.at(static_cast<std::size_t>(image));
  return source.place ? &*source.place : nullptr;
}

namespace {

constexpr const char* kAtlasIndex = "Atlas/Sprites.json";

// The place of an index entry {"page", "at": [x, y], "trim": [x, y, w, h], "size": [w, h]}.
AtlasPlace PlaceOf(const nlohmann::json& entry, const SpriteAtlas& atlas, const std::string& name) {
  int n[9];
  const std::pair<const char*, std::size_t> fields[] = {{"at", 0},   {"at", 1},   {"trim", 0}, {"trim", 1}, {"trim", 2},
                                                         {"trim", 3}, {"size", 0}, {"size", 1}};
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    const std::optional<int> v = WholeAt(entry, fields[i].first, fields[i].second);
    // The upper limit also keeps the sums below from overflowing: with the largest page size,
    // 16384, a value is at most 1048576.
    if (!v || *v < 0 || *v > atlas.pageSize * 64) throw DataError(kAtlasIndex, name, fields[i].first, "expected whole pixels");
    n[i] = *v;
  }
  const auto page = entry.find("page");
  n[8] = page != entry.end() && page->is_number_integer() ? WholeOf<int>(*page).value_or(-1) : -1;
  if (n[8] < 0 || n[8] >= atlas.pageCount) throw DataError(kAtlasIndex, name, "page", "not a page of the atlas");
  const int x = n[0], y = n[1], trimX = n[2], trimY = n[3], trimW = n[4], trimH = n[5], w = n[6], h = n[7];
  // The kept box needs a pixel of page on each side, because the clip box reaches half a pixel
  // beyond it.
  if (trimW < 1 || trimH < 1 || w < 1 || h < 1 || trimX + trimW > w || trimY + trimH > h || x < 1 || y < 1 ||
      x + trimW + 1 > atlas.pageSize || y + trimH + 1 > atlas.pageSize)
    throw DataError(kAtlasIndex, name, "trim", "the box is not inside its image and page");
  const float s = static_cast<float>(atlas.pageSize);
  AtlasPlace place;
  place.page = n[8];
  // The origin is where the untrimmed image's corner would lie, so it can be negative. With at
  // (10, 20), trim (4, 6, 30, 40) and size 64x64, it is (6, 14) pixels, and u = 4/64 lands on x =
  // 10 again. The clip then runs from (9.5, 19.5) to (40.5, 60.5), the centres of the bordering
  // pixels.
  place.region = glm::vec4(x - trimX, y - trimY, w, h) / s;
  place.clip = glm::vec4(x - 0.5f, y - 0.5f, x + trimW + 0.5f, y + trimH + 0.5f) / s;
  return place;
}

}  // namespace

// The first root that has an index decides: later roots are not tried, even when that index turns
// out to be bad.
void SpriteLibrary::OpenAtlas() {
  for (const std::filesystem::path& root : resources_->roots()) {
    const std::filesystem::path file = root / kAtlasIndex;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) continue;
    try {
      std::ifstream in(file);
      std::stringstream text;
      text << in.rdbuf();
      auto index = std::make_shared<const nlohmann::json>(ParseJsonText(text.str(), kAtlasIndex));
      SpriteAtlas atlas{root};
      const auto whole = [&](const char* key) {
        const auto it = index->find(key);
        const std::optional<int> v = it != index->end() && it->is_number_integer() ? WholeOf<int>(*it) : std::nullopt;
        if (!v || *v < 1 || *v > 16384) throw DataError(kAtlasIndex, "", key, "expected a whole number from 1 to 16384");
        return *v;
      };
      atlas.pageSize = whole("pageSize");
      atlas.pageCount = whole("pages");
      if (const auto it = index->find("firstPages"); it != index->end()) {
        const std::optional<int> v = it->is_number_integer() ? WholeOf<int>(*it) : std::nullopt;
        if (!v || *v < 0 || *v > atlas.pageCount)
          throw DataError(kAtlasIndex, "", "firstPages", "expected a whole number of pages up to \"pages\"");
        atlas.firstPages = *v;
      }
      if (!index->contains("sprites") || !(*index)["sprites"].is_object())
        throw DataError(kAtlasIndex, "", "sprites", "expected an object of sprites by path");
      if (index->contains("white")) images_[0].place = PlaceOf((*index)["white"], atlas, "white");
      // Set only after every check has passed, so atlas_ and atlasIndex_ are either both there or
      // both empty. The handler below has just the white image's place to undo.
      atlas_ = std::move(atlas);
      atlasIndex_ = std::move(index);
    } catch (const DataError& e) {
      Log::Error(std::string(e.what()) + "; sprites are read one by one");
      images_[0].place.reset();
    }
    return;
  }
}

// A null result is cached too, so a path that failed is neither tried nor logged again. The map
// owns each sprite through a unique_ptr, so returned pointers stay valid while other sprites are
// added.
const Sprite* SpriteLibrary::Get(std::string_view path) {
  if (auto it = sprites_.find(path); it != sprites_.end()) return it->second.get();
  std::unique_ptr<Sprite> sprite = Load(path);
  const Sprite* out = sprite.get();
  sprites_.emplace(std::string(path), std::move(sprite));
  return out;
}

std::unique_ptr<Sprite> SpriteLibrary::Load(std::string_view path) {
  const std::optional<std::filesystem::path> file = resources_->FindSprite(path);
  if (!file) return nullptr;
  // From the atlas when the file found is the one it was packed from.
  if (atlas_ && *file == atlas_->root / (std::string(path) + ".png")) {
    const nlohmann::json& sprites = (*atlasIndex_)["sprites"];
    if (const auto it = sprites.find(path); it != sprites.end()) {
      try {
        return LoadFromAtlas(path, *it);
      } catch (const DataError& e) {
        Log::Error(std::string(e.what()) + "; read from its own file");
      }
    }
  }
  auto sprite = std::make_unique<Sprite>();
  int channels = 0;
  // Reads just the size from the file's header. It has to come before the sidecar, whose frames
  // are checked against it.
  if (!stbi_info(file->c_str(), &sprite->imageWidth, &sprite->imageHeight, &channels)) {
    Log::Error(std::string(path) + ".png: not a readable image (" + stbi_failure_reason() + ")");
    return nullptr;
  }
  sprite->frames = {{0, 0, sprite->imageWidth, sprite->imageHeight}};
  std::filesystem::path sidecar = *file;
  sidecar.replace_extension(".json");
  std::error_code error;
  if (std::filesystem::is_regular_file(sidecar, error)) {
    try {
      ReadSidecar(sidecar, std::string(path) + ".json", *sprite);
    } catch (const DataError& e) {
      Log::Error(e.what());
      return nullptr;
    }
  }
  // The number is taken last, once nothing can fail any more, so a rejected sprite leaves no entry
  // in images_. LoadFromAtlas keeps the same order, which lets Load fall back to the PNG after an
  // error there.
  sprite->image = static_cast<int>(images_.size());
  images_.push_back({*file, std::nullopt});
  return sprite;
}

std::unique_ptr<Sprite> SpriteLibrary::LoadFromAtlas(std::string_view path, const nlohmann::json& entry) {
  const std::string name(path);
  if (!entry.is_object()) throw DataError(kAtlasIndex, name, "", "expected an object");
  const AtlasPlace place = PlaceOf(entry, *atlas_, name);
  auto sprite = std::make_unique<Sprite>();
  // PlaceOf has already checked both "size" values, so these optionals hold a number.
  sprite->imageWidth = *WholeAt(entry, "size", 0);
  sprite->imageHeight = *WholeAt(entry, "size", 1);
  sprite->frames = {{0, 0, sprite->imageWidth, sprite->imageHeight}};
  if (const auto sidecar = entry.find("sidecar"); sidecar != entry.end()) ApplySidecar(*sidecar, name + ".json", *sprite);
  sprite->image = static_cast<int>(images_.size());
  images_.push_back({{}, place});
  return sprite;
}

}  // namespace kw
