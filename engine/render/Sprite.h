#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace kw {

class Resources;

// One picture inside an image: its rectangle in pixels (x, y from the top-left corner).
struct SpriteFrame {
  int x = 0, y = 0, width = 0, height = 0;
};

// A sprite: an image (by number in its SpriteLibrary), the frames cut from it, the pivot
// (0..1 of a frame, from its bottom-left corner) and how many pixels make one world unit.
// The sidecar "<name>.json" next to "<name>.png" may give
//   {"pivot": [0.5, 0], "pixelsPerUnit": 64, "frames": [[x, y, w, h], ...]};
// without it the whole image is one frame, pivoted at its centre, at 100 pixels per unit.
struct Sprite {
  int image = 0;
  int imageWidth = 0, imageHeight = 0;
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;
  std::vector<SpriteFrame> frames;

  // Frame `index`, wrapped into range.
  const SpriteFrame& frame(int index) const;
  // Size in world units of a frame.
  Vec2 worldSize(int index = 0) const;
  // Texture coordinates (u0, v0, u1, v1) of a frame; v grows downwards from the image's top.
  glm::vec4 uvRect(int index = 0) const;
};

// Where an image sits on a page of the sprite atlas, in texture coordinates of the page: the
// image's own coordinates (0..1 over the whole image) map to page coordinates as
// origin + uv * scale, and samples stay inside `clip` (the box kept of the image, framed by
// the pixels clamp-to-edge sampling would read).
struct AtlasPlace {
  int page = 0;
  glm::vec4 region{0};  // origin (x, y) and scale (z, w)
  glm::vec4 clip{0};    // lowest (x, y) and highest (z, w) sample position
};

// The sprite atlas baked at build time (tools/atlasgen): pages of raw RGBA in the folder
// "Atlas" of a resource root, and its index "Atlas/Sprites.json".
struct SpriteAtlas {
  std::filesystem::path root;  // the resource root whose sprites it holds
  int pageSize = 0;
  int pageCount = 0;
  int firstPages = 0;  // the pages of the sprites shown first (they come before the others)
  std::filesystem::path PageFile(int page) const;
};

// Sprite metadata by resource path, cached. A sprite of the atlas's resource root is drawn
// from the atlas (its metadata comes from the index); any other sprite is an image of its own,
// whose pixels the renderer reads when it first draws it. Image 0 is plain white (lines, plain
// quads): a block of the atlas when there is one, else a built-in 1x1 image.
class SpriteLibrary {
 public:
  explicit SpriteLibrary(Resources& resources);

  // nullptr (with one logged error per path) for a missing, unreadable or badly described sprite.
  const Sprite* Get(std::string_view path);
  // The PNG file of an image of its own; empty for atlas images and the built-in white image.
  const std::filesystem::path& imageFile(int image) const;
  // The image's place in the atlas; nullptr for an image of its own.
  const AtlasPlace* atlasPlace(int image) const;
  std::size_t imageCount() const { return images_.size(); }
  // The atlas found in the resource roots; nullptr when there is none.
  const SpriteAtlas* atlas() const { return atlas_ ? &*atlas_ : nullptr; }

 private:
  struct ImageSource {
    std::filesystem::path file;
    std::optional<AtlasPlace> place;
  };
  std::unique_ptr<Sprite> Load(std::string_view path);
  std::unique_ptr<Sprite> LoadFromAtlas(std::string_view path, const nlohmann::json& entry);
  void OpenAtlas();

  Resources* resources_;
  std::vector<ImageSource> images_;
  std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites_;
  std::optional<SpriteAtlas> atlas_;
  std::shared_ptr<const nlohmann::json> atlasIndex_;
};

}  // namespace kw
