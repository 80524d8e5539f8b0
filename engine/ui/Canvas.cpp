/*
 * Works out how many screen pixels one canvas unit covers. Either the tighter axis of the safe
 * area or a blend of both full-screen ratios sets the scale, which a minimum in points may then
 * raise.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/data/ComponentRegistry.h"

namespace kw {

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Field("referenceResolution", &Canvas::referenceResolution)
      .Enum(
          "screenMatchMode", &Canvas::screenMatchMode,
          {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight}, {"Expand", ScreenMatchMode::Expand}})
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("minPointsPerUnit", &Canvas::minPointsPerUnit)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("overrideSorting", &Canvas::overrideSorting)
      .Field("clickSound", &Canvas::clickSound);
}

float Canvas::ScaleFactor(Vec2 screenSize, const SafeAreaInsets& insets, float pixelsPerPoint) const {
  // Sizes of zero or less would break the divisions and logarithms below; this exit skips the
  // minimum too.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0)
    return 1;
  float scale = 1;
  if (screenMatchMode == ScreenMatchMode::Expand) {
    // Held to at least 1 pixel per axis, so insets wider than the screen cannot make the scale
    // zero or negative.
    const Vec2 safe =
        glm::max(screenSize - Vec2(insets.left + insets.right, insets.top + insets.bottom), Vec2(1));
    scale = std::min(safe.x / referenceResolution.x, safe.y / referenceResolution.y);
  } else {
    // Blending in log space keeps a screen twice as wide and half as high at scale 1 for a match of 0.5.
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(screenSize.x / referenceResolution.x);
    const float logHeight = std::log2(screenSize.y / referenceResolution.y);
    // A match of 0 gives the width ratio alone, 1 the height ratio.
    scale = std::exp2(logWidth + (logHeight - logWidth) * match);
  }
  // For example, 0.5 points per unit at 3 pixels per point keeps the scale at 1.5 or more.
  if (std::isfinite(minPointsPerUnit) && std::isfinite(pixelsPerPoint) && pixelsPerPoint > 0)
    scale = std::max(scale, minPointsPerUnit * pixelsPerPoint);
  return scale;
}

}  // namespace kw
