/*
 * Measures the box around the positions of the world's sprites, then centres the main camera on it
 * and zooms until the box fits the screen.
 */
#include "app/MapImage.h"

#include <algorithm>
#include <limits>

#include "engine/render/Camera.h"
#include "engine/render/GroupCamera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"

namespace app {

void FrameWholeMap(kw::World& world) {
  kw::Camera* camera = kw::Camera::Main(world);
  if (!camera) return;
  // The box starts inverted, so the first sprite sets both corners; with no sprites lo stays above
  // hi and the function returns before changing anything.
  kw::Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (const kw::SpriteRenderer* sprite : world.FindObjectsOfType<kw::SpriteRenderer>()) {
    const kw::Vec3 p = sprite->transform().position();
    lo = glm::min(lo, kw::Vec2(p.x, p.y));
    hi = glm::max(hi, kw::Vec2(p.x, p.y));
  }
  if (lo.x > hi.x) return;
  for (kw::GroupCamera* group : world.FindObjectsOfType<kw::GroupCamera>())
    group->gameObject().SetActive(false);
  for (kw::Canvas* canvas : world.FindObjectsOfType<kw::Canvas>()) canvas->gameObject().SetActive(false);
  const kw::Vec2 margin(3, 3);
  lo -= margin;
  hi += margin;
  const kw::Vec2 centre = (lo + hi) / 2.0f, size = hi - lo;
  camera->follow = {};
  // This is half the visible height: a 40 by 10 box at aspect 2 needs a height of 20 to fit its
  // width, giving 10. The 0.1 floor prevents a division by zero.
  camera->orthographicSize = std::max(size.y, size.x / std::max(camera->aspect(), 0.1f)) / 2;
  camera->ambient = {0.55f, 0.58f, 0.66f, 1};
  const kw::Vec3 at = camera->transform().position();
  camera->transform().SetPosition({centre.x, centre.y, at.z});
  camera->Snap();
}

}  // namespace app
