/*
 * Registers the renderer's fields by name and brings its material in line with the chosen kind on
 * waking.
 */
#include "engine/render/SpriteRenderer.h"

namespace kw {

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& t) {
  t.Field("sprite", &SpriteRenderer::sprite_)
      .Field("frame", &SpriteRenderer::frame_)
      .Field("color", &SpriteRenderer::color_)
      .Field("sortingLayer", &SpriteRenderer::sortingLayer_)
      .Field("sortingOrder", &SpriteRenderer::sortingOrder_)
      .Enum("material", &SpriteRenderer::materialKind_, MaterialKindNames())
      .Field("materialValues", &SpriteRenderer::material_);
}

// Reflection binds materialKind_ directly, bypassing SetMaterialKind, so the material learns its
// kind here.
void SpriteRenderer::Awake() { material_.SetKind(materialKind_); }

}  // namespace kw
