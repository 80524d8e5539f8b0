/*
 * Registers the line's points, look and sorting under the names by which reflection knows them; it
 * does no drawing itself.
 */
#include "engine/render/LineRenderer.h"

namespace kw {

void LineRenderer::Reflect(TypeBuilder<LineRenderer>& t) {
  t.Field("points", &LineRenderer::points)
      .Field("width", &LineRenderer::width)
      .Field("color", &LineRenderer::color)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("sortingLayer", &LineRenderer::sortingLayer_)
      .Field("sortingOrder", &LineRenderer::sortingOrder_);
}

}  // namespace kw
