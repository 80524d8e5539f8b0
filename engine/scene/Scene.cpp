/*
 * Destroys a scene's root objects here, where SceneObject is a complete type.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/SceneObject.h"

namespace kw {

Scene::~Scene() = default;

}  // namespace kw
