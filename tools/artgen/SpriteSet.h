#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Canvas.h"

namespace kw::art {

struct Sprite {
  std::string path;    // resource path below the output folder, without ".png"
  Canvas image;
  glm::vec2 pivot;     // 0..1 from the bottom left
  float pixelsPerUnit;
  std::string shows;   // one line for the catalogue
};

class SpriteSet {
 public:
  void Add(std::string path, Canvas image, glm::vec2 pivot, float pixelsPerUnit, std::string shows);
  void Append(SpriteSet&& other);
  const std::vector<Sprite>& sprites() const { return sprites_; }

  // Writes every sprite as <path>.png with a <path>.json beside it ({"pivot", "pixelsPerUnit"}).
  // Returns false (after naming the file on stderr) when a file cannot be written.
  bool Write(const std::filesystem::path& root) const;
  // All sprites side by side on the night background, with their pivots marked.
  Canvas ContactSheet(int width) const;
  // The catalogue as Markdown table rows, animation frames folded into one row.
  std::string CatalogueMarkdown() const;

 private:
  std::vector<Sprite> sprites_;
};

}  // namespace kw::art
