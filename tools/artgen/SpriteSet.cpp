/*
 * Collects finished images with their pivots and scales, and turns the list into files, a preview
 * image and a Markdown table. List order matters: the sheet follows it, and the table folds
 * animation frames only where they are neighbours. The three outputs only read the list, so they
 * may run side by side, but not beside Add or Append.
 */
#include "SpriteSet.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Parallel.h"

namespace kw::art {
namespace {

// "Sprites/Enemy/Bush/Idle_3" → ("Sprites/Enemy/Bush/Idle", 3); -1 when it is no frame.
std::pair<std::string, int> SplitFrame(const std::string& path) {
  const size_t underscore = path.rfind('_');
  if (underscore == std::string::npos || underscore + 1 >= path.size()) return {path, -1};
  for (size_t i = underscore + 1; i < path.size(); ++i)
    if (path[i] < '0' || path[i] > '9') return {path, -1};
  // std::stoi throws when the digits do not fit an int.
  return {path.substr(0, underscore), std::stoi(path.substr(underscore + 1))};
}

}  // namespace

void SpriteSet::Add(std::string path, Canvas image, glm::vec2 pivot, float pixelsPerUnit, std::string shows) {
  sprites_.push_back(Sprite{std::move(path), std::move(image), pivot, pixelsPerUnit, std::move(shows)});
}

void SpriteSet::Append(SpriteSet&& other) {
  for (Sprite& s : other.sprites_) sprites_.push_back(std::move(s));
  other.sprites_.clear();
}

bool SpriteSet::Write(const std::filesystem::path& root) const {
  for (const Sprite& s : sprites_) {
    std::error_code error;
    // The error is dropped here because a missing folder makes the writes below fail and be
    // reported.
    std::filesystem::create_directories((root / s.path).parent_path(), error);
  }
  std::atomic<bool> ok = true;
  // The cost reaches ParallelFor's threshold with a single sprite, so encoding is spread over
  // threads however short the list. A failure clears `ok` and the remaining sprites are still
  // written.
  ParallelFor(int(sprites_.size()), long(sprites_.size()) * 8192, [&](int from, int to) {
    for (int i = from; i < to; ++i) {
      const Sprite& s = sprites_[i];
      const std::filesystem::path png = root / (s.path + ".png");
      if (!s.image.WritePng(png.string())) {
        std::fprintf(stderr, "kw_artgen: cannot write %s\n", png.string().c_str());
        ok = false;
      }
      // Rounding in double writes 0.1f as 0.1, not as 0.10000000149011612.
      auto round4 = [](float v) { return std::round(double(v) * 1e4) / 1e4; };
      const nlohmann::json meta = {{"pivot", {round4(s.pivot.x), round4(s.pivot.y)}}, {"pixelsPerUnit", round4(s.pixelsPerUnit)}};
      std::ofstream json(root / (s.path + ".json"));
      json << meta.dump() << '\n';
      if (!json) {
        std::fprintf(stderr, "kw_artgen: cannot write %s.json\n", (root / s.path).string().c_str());
        ok = false;
      }
    }
  });
  return ok;
}

Canvas SpriteSet::ContactSheet(int width) const {
  constexpr int kGap = 12;
  // Lay out in rows first to learn the height.
  std::vector<glm::ivec2> at;
  int x = kGap, y = 0, rowHeight = 0;
  for (const Sprite& s : sprites_) {
    // An image wider than the sheet stays on the row if it is the first there, so no empty row
    // appears before it.
    if (x + s.image.width() + kGap > width && x > kGap) x = kGap, y += rowHeight + kGap, rowHeight = 0;
    at.emplace_back(x, y);
    x += s.image.width() + kGap;
    rowHeight = std::max(rowHeight, s.image.height());
  }
  const int height = y + rowHeight + 2 * kGap;
  Canvas sheet(width, height);
  sheet.Clear(Rgb(0x0c1022));
  for (size_t i = 0; i < sprites_.size(); ++i) {
    const Sprite& s = sprites_[i];
    // Layout counts y downwards and the canvas upwards. The first row ends kGap below the top
    // edge, and shorter images align with the top of their row.
    const glm::ivec2 pos(at[i].x, height - kGap - at[i].y - s.image.height());  // rows top down
    const glm::vec2 lo(pos), hi = lo + s.image.size();
    sheet.Fill(Box((lo + hi) / 2.0f, s.image.size() / 2.0f), Rgb(0x161c36));
    sheet.Fill(Stroke(Box((lo + hi) / 2.0f, s.image.size() / 2.0f), 1), Rgb(0x2a3158));
    sheet.Blit(s.image, pos);
    const glm::vec2 pivot = lo + s.pivot * s.image.size();
    // Drawn last, so the sprite cannot cover its pivot mark.
    sheet.Fill(Circle(pivot, 2.5f), Rgb(0x40ff90));
  }
  return sheet;
}

std::string SpriteSet::CatalogueMarkdown() const {
  std::ostringstream out;
  out << "| Sprite | Size (px) | Pivot | Px/unit | Frames | Shows |\n|---|---|---|---|---|---|\n";
  for (size_t i = 0; i < sprites_.size();) {
    const Sprite& s = sprites_[i];
    const auto [base, frame] = SplitFrame(s.path);
    // Only a frame 0 opens a group, which takes the following sprites with the same base: Idle_0,
    // Idle_1, Idle_2 become one row "Idle_0 … _2" with 3 frames. Size, pivot and text come from
    // the first. The loop then skips the whole group.
    size_t frames = 1;
    while (frame == 0 && i + frames < sprites_.size() && SplitFrame(sprites_[i + frames].path).first == base) ++frames;
    const std::string name = frame == 0 ? base + "_0 … _" + std::to_string(frames - 1) : s.path;
    char pivot[32];
    std::snprintf(pivot, sizeof pivot, "(%.2f, %.2f)", s.pivot.x, s.pivot.y);
    out << "| `" << name << "` | " << s.image.width() << "×" << s.image.height() << " | " << pivot << " | "
        << s.pixelsPerUnit << " | " << frames << " | " << s.shows << " |\n";
    i += frames;
  }
  return out.str();
}

}  // namespace kw::art
