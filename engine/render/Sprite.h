#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// Sprite metadata by resource path, cached; the pixels are read by the renderer when it
// first draws an image. Image 0 is a built-in 1x1 white image (lines, plain quads).
class SpriteLibrary {
 public:
  explicit SpriteLibrary(Resources& resources);

  // nullptr (with one logged error per path) for a missing, unreadable or badly described sprite.
  const Sprite* Get(std::string_view path);
  // The PNG file of an image; empty for the built-in white image.
  const std::filesystem::path& imageFile(int image) const;
  std::size_t imageCount() const { return images_.size(); }

 private:
  std::unique_ptr<Sprite> Load(std::string_view path);

  Resources* resources_;
  std::vector<std::filesystem::path> images_;
  std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites_;
};

}  // namespace kw
