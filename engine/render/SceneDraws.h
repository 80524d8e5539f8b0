#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace kw {

class Font;
class GlyphAtlas;
class ProjectSettings;
class SpriteLibrary;
class World;
struct OverlayLabel;

// A light as drawn into the light map: its centre, radius and colour times intensity.
struct LightDraw {
  Vec2 centre{0};
  float radius = 0;
  Color color{0};
};

// Turns the world's renderers into sorted quads and its lights into light draws, without
// touching the GPU. Text is left out when there is no font.
class SceneDraws {
 public:
  SceneDraws(SpriteLibrary& sprites, const ProjectSettings& settings, const Font* font, GlyphAtlas* atlas);

  // Sprites, lines and text labels of active objects, sorted, then the debug lines on top
  // (unless `debugLines` is false: the debug overlay is hidden). Given the camera's `view`
  // (its view-projection), quads that cannot show in it are left out.
  void CollectWorld(World& world, DrawList& out, bool debugLines = true,
                    const std::optional<glm::mat4>& view = std::nullopt);
  // Lit lights of active objects at game time `time` (kept until the next call).
  const std::vector<LightDraw>& CollectLights(World& world, float time) const;
  // Overlay labels in screen pixels (y down), `scale` pixels per point.
  void CollectOverlay(const std::vector<OverlayLabel>& labels, float scale, DrawList& out);

 private:
  int SortingLayer(const std::string& name);
  void AddText(const void* owner, const std::string& text, const glm::mat4& matrix, float fontSize,
               Color color, float wrapWidth, int horizontal, int vertical, const SortKey& key,
               std::vector<SortedDraw>& out);

  // Numbers every SceneDraws apart (never 0), so what one found on a renderer is never taken
  // for another's, even one made where a freed one stood.
  std::uint64_t serial_;
  SpriteLibrary* sprites_;
  const ProjectSettings* settings_;
  const Font* font_;
  GlyphAtlas* atlas_;
  std::set<std::string, std::less<>> reportedLayers_;
  std::vector<SortedDraw> draws_;
  mutable std::vector<LightDraw> lights_;
};

// The quads of one quad list drawn as light shapes: uv runs -1..1 across the light. Given the
// camera's `view`, lights that cannot reach it are left out.
void AddLightQuads(const std::vector<LightDraw>& lights, DrawList& out,
                   const std::optional<glm::mat4>& view = std::nullopt);

}  // namespace kw
