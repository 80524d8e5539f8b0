/*
 * Binds each render component type to the string name that the ComponentRegistry files it under,
 * in one call. The names are literals separate from the C++ types, so renaming a class here leaves
 * its registered name unchanged.
 */
#include "engine/render/RenderComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/GroupCamera.h"
#include "engine/render/Light2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TargetGroup.h"
#include "engine/render/TextLabel.h"

namespace kw {

void RegisterRenderComponents(ComponentRegistry& registry) {
  registry.Add<SpriteRenderer>("SpriteRenderer");
  registry.Add<Light2D>("Light2D");
  registry.Add<Camera>("Camera");
  registry.Add<LineRenderer>("LineRenderer");
  registry.Add<TargetGroup>("TargetGroup");
  registry.Add<GroupCamera>("GroupCamera");
  registry.Add<TextLabel>("TextLabel");
}

}  // namespace kw
