/*
 * Turns quads into batches for the GPU: Add appends vertices in drawing order and lengthens the
 * last run while texture and material stay the same. World items first go through SortInto, which
 * orders them by DrawsBefore. MakeQuad and MakeSegment build the corners, and MayShow tells
 * whether a quad can be left out.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

namespace kw {

void DrawList::Add(int texture, MaterialKind material, const Quad& quad) {
  // Only the last run is compared, which keeps the drawing order: textures 1, 1, 2, 1 give three
  // runs.
  if (runs_.empty() || runs_.back().texture != texture || runs_.back().material != material)
    runs_.push_back({texture, material, quadCount(), 0});
  ++runs_.back().quadCount;
  vertices_.insert(vertices_.end(), quad.begin(), quad.end());
}

void DrawList::Clear() {
  vertices_.clear();
  runs_.clear();
}

bool DrawsBefore(const SortKey& a, const SortKey& b) {
  if (a.layer != b.layer) return a.layer < b.layer;
  if (a.order != b.order) return a.order < b.order;
  if (a.z != b.z) return a.z > b.z;
  // std::sort is not stable, so this last key fixes the order of items that are otherwise equal.
  return a.sequence < b.sequence;
}

void SortInto(std::vector<SortedDraw>& draws, DrawList& list) {
  std::sort(draws.begin(), draws.end(),
            [](const SortedDraw& a, const SortedDraw& b) { return DrawsBefore(a.key, b.key); });
  for (const SortedDraw& d : draws) list.Add(d.texture, d.material, d.quad);
}

Quad MakeQuad(const glm::mat4& matrix, Vec2 low, Vec2 high, glm::vec4 uv, Color color, glm::vec4 params) {
  const auto at = [&](float x, float y, float u, float v) {
    const glm::vec4 p = matrix * glm::vec4(x, y, 0, 1);
    return Vertex{{p.x, p.y}, {u, v}, color, params};
  };
  return {at(low.x, low.y, uv.x, uv.w), at(high.x, low.y, uv.z, uv.w), at(high.x, high.y, uv.z, uv.y),
          at(low.x, high.y, uv.x, uv.y)};
}

bool MayShow(const Quad& quad, const glm::mat4& viewProjection) {
  constexpr float kEdge = 1.01f;  // of the clip square's half size
  bool left = true, right = true, below = true, above = true;
  // A flag survives only if all four corners lie beyond that same edge.
  for (const Vertex& v : quad) {
    const glm::vec4 p = viewProjection * glm::vec4(v.position, 0, 1);
    const float edge = kEdge * p.w;
    left = left && p.x < -edge;
    right = right && p.x > edge;
    below = below && p.y < -edge;
    above = above && p.y > edge;
  }
  return !(left || right || below || above);
}

Quad MakeSegment(Vec2 a, Vec2 b, float width, Color color) {
  const Vec2 d = b - a;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  // Without a length there is no direction, so a fixed normal avoids dividing by zero.
  const Vec2 n = length > 0 ? Vec2(-d.y, d.x) / length * (width * 0.5f) : Vec2(0, width * 0.5f);
  const glm::vec4 params(0);
  return {Vertex{a - n, {0, 1}, color, params}, Vertex{b - n, {1, 1}, color, params},
          Vertex{b + n, {1, 0}, color, params}, Vertex{a + n, {0, 0}, color, params}};
}

}  // namespace kw
