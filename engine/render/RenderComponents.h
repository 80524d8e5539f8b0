#pragma once

namespace kw {

class ComponentRegistry;

// "SpriteRenderer", "Light2D", "Camera", "LineRenderer", "TargetGroup", "GroupCamera" and
// "TextLabel" with their editor fields.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace kw
