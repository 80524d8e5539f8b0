#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace kw {

// Texture numbers: images of the SpriteLibrary (0 is plain white) and the glyph atlas.
constexpr int kWhiteTexture = 0;
constexpr int kGlyphAtlasTexture = -1;

struct Vertex {
  Vec2 position{0};
  Vec2 uv{0};
  Color color{1};
  // Per-object material parameters: "_Value", "_isSlash", "_Float", and 1 when lit.
  glm::vec4 params{0};
};
using Quad = std::array<Vertex, 4>;  // bottom-left, bottom-right, top-right, top-left

// Consecutive quads with the same texture and material: one draw call.
struct DrawRun {
  int texture = kWhiteTexture;
  MaterialKind material = MaterialKind::Sprite;
  std::size_t firstQuad = 0;
  std::size_t quadCount = 0;
};

// The quads of one pass in drawing order, gathered into runs.
class DrawList {
 public:
  void Add(int texture, MaterialKind material, const Quad& quad);
  void Clear();
  const std::vector<Vertex>& vertices() const { return vertices_; }
  const std::vector<DrawRun>& runs() const { return runs_; }
  std::size_t quadCount() const { return vertices_.size() / 4; }

 private:
  std::vector<Vertex> vertices_;
  std::vector<DrawRun> runs_;
};

// Drawing order of world items: sorting layer, then order in layer (both ascending), then
// depth: the larger z is farther and drawn first; then the order they were found in.
struct SortKey {
  int layer = 0;
  int order = 0;
  float z = 0;
  std::uint32_t sequence = 0;
};
bool DrawsBefore(const SortKey& a, const SortKey& b);

struct SortedDraw {
  SortKey key;
  int texture = kWhiteTexture;
  MaterialKind material = MaterialKind::Sprite;
  Quad quad;
};
// Sorts by DrawsBefore and appends the quads to `list`.
void SortInto(std::vector<SortedDraw>& draws, DrawList& list);

// A quad with corners transformed by `matrix` from the local rectangle [low, high], and
// texture coordinates from `uv` (u0, v0 at the top-left; u1, v1 at the bottom-right).
Quad MakeQuad(const glm::mat4& matrix, Vec2 low, Vec2 high, glm::vec4 uv, Color color, glm::vec4 params);
// False only when the quad lies wholly beyond one edge of the view of `viewProjection` (with
// a little room to spare), so that leaving it out changes no pixel.
bool MayShow(const Quad& quad, const glm::mat4& viewProjection);

// A band of `width` from a to b.
Quad MakeSegment(Vec2 a, Vec2 b, float width, Color color);

}  // namespace kw
