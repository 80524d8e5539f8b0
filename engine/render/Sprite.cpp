#include "engine/render/Sprite.h"

#include <cstdint>
#include <fstream>
#include <sstream>

#include <stb_image.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "engine/data/JsonNumber.h"
#include "engine/data/Resources.h"

namespace kw {

namespace {

void ReadSidecar(const std::filesystem::path& file, const std::string& name, Sprite& sprite) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const nlohmann::json json = ParseJsonText(text.str(), name);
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
      sprite.frames.clear();
      for (std::size_t i = 0; i < value.size(); ++i) {
        const nlohmann::json& r = value[i];
        const std::string field = "frames[" + std::to_string(i) + "]";
        if (!r.is_array() || r.size() != 4) fail(field, "expected [x, y, width, height]");
        int n[4];
        for (std::size_t k = 0; k < 4; ++k) {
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

}  // namespace

const SpriteFrame& Sprite::frame(int index) const {
  const int n = static_cast<int>(frames.size());
  return frames[static_cast<std::size_t>(((index % n) + n) % n)];
}

Vec2 Sprite::worldSize(int index) const {
  const SpriteFrame& f = frame(index);
  return Vec2(f.width, f.height) / pixelsPerUnit;
}

glm::vec4 Sprite::uvRect(int index) const {
  const SpriteFrame& f = frame(index);
  const float w = static_cast<float>(imageWidth), h = static_cast<float>(imageHeight);
  return {f.x / w, f.y / h, (f.x + f.width) / w, (f.y + f.height) / h};
}

SpriteLibrary::SpriteLibrary(Resources& resources) : resources_(&resources), images_(1) {}

const std::filesystem::path& SpriteLibrary::imageFile(int image) const {
  return images_.at(static_cast<std::size_t>(image));
}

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
  auto sprite = std::make_unique<Sprite>();
  int channels = 0;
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
  sprite->image = static_cast<int>(images_.size());
  images_.push_back(*file);
  return sprite;
}

}  // namespace kw
