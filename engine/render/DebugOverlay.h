#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace kw {

class World;

// A rectangle on the screen in points (logical pixels) from the top-left corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
};

struct LabelStyle {
  float fontSize = 16;  // points
  Color textColor{1};
};

struct OverlayLabel {
  Rect rect;
  std::string text;  // UTF-8
  LabelStyle style;
};

// Screen-space text labels over everything, collected anew each drawn frame from the
// behaviours' OnDebugOverlay steps.
class DebugOverlay {
 public:
  void Label(const Rect& rect, std::string text, const LabelStyle& style = {});
  const std::vector<OverlayLabel>& labels() const { return labels_; }
  void Clear() { labels_.clear(); }

  // Clears the overlay and calls OnDebugOverlay of every active and enabled behaviour.
  void Collect(World& world);

 private:
  std::vector<OverlayLabel> labels_;
};

}  // namespace kw
