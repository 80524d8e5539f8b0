/*
 * Supplies the walkable rectangles a navigation mesh is built from. They are checked when read
 * from JSON, kept relative to the object and shifted into the world when the navigation system
 * gathers its build input. Enabling or disabling a surface has the whole mesh built again, not
 * just some tiles.
 */
#include "engine/nav/NavMeshSurface.h"

#include <cmath>
#include <optional>
#include <string>

#include "engine/data/JsonNumber.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/scene/SceneObject.h"

namespace kw {

void FieldCodec<NavRect>::Read(NavRect& value, const nlohmann::json& json, FieldReader& reader) {
  constexpr const char* kShape = "[minX, minY, maxX, maxY]";
  if (!json.is_array() || json.size() != 4) reader.Expected(kShape, json);
  float v[4];
  for (std::size_t i = 0; i < 4; ++i) {
    if (!json[i].is_number()) reader.Expected(kShape, json);
    const std::optional<float> f = FloatOf(json[i]);
    if (!f || std::fabs(*f) > kMaxNavCoordinate)
      reader.Fail("the rectangle " + json.dump() + " reaches beyond " +
                  std::to_string(int(kMaxNavCoordinate)) + " units");
    v[i] = *f;
  }
  // Equal bounds fail too: [0, 0, 0, 5] has no width.
  if (!(v[2] > v[0]) || !(v[3] > v[1]))
    reader.Fail("the rectangle " + json.dump() + " has max not above min");
  if (v[2] - v[0] > kMaxNavRectSide || v[3] - v[1] > kMaxNavRectSide)
    reader.Fail("the rectangle " + json.dump() + " has a side over " + std::to_string(int(kMaxNavRectSide)) +
                " units (the most one navigation mesh holds)");
  value = NavRect{Vec2(v[0], v[1]), Vec2(v[2], v[3])};
}

void NavMeshSurface::SetRects(std::vector<NavRect> rects) {
  rects_ = std::move(rects);
  // While disabled there is no system to tell; enabling marks the mesh dirty anyway.
  if (system_) system_->MarkDirty();
}

// The position is read at each call: [0, 0, 2, 1] on an object at (5, 3) gives [5, 3, 7, 4].
std::vector<NavRect> NavMeshSurface::WorldRects() const {
  const Vec2 origin(transform().position());
  std::vector<NavRect> out;
  out.reserve(rects_.size());
  for (const NavRect& r : rects_) out.push_back(NavRect{r.min + origin, r.max + origin});
  return out;
}

void NavMeshSurface::OnEnable() {
  system_ = &NavigationSystem::Of(world());
  system_->AddSurface(*this);
}

void NavMeshSurface::OnDisable() {
  if (system_) system_->RemoveSurface(*this);
  system_ = nullptr;
}

}  // namespace kw
