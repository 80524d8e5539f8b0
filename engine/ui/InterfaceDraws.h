#pragma once

#include "engine/core/Math.h"

namespace kw {

class DrawList;
class Font;
class GlyphAtlas;
class SpriteLibrary;
class World;

// Appends the quads of every active screen canvas, in canvas order and, inside a canvas, in
// hierarchy order (images with their fills, then text), in screen pixels with y down, for a
// screen of `screenSize` pixels. It also tells the interface system that size, so pointers
// hit what was drawn. Text is left out when there is no font. Needs no GPU.
void CollectInterface(World& world, DrawList& out, Vec2 screenSize, SpriteLibrary& sprites, const Font* font,
                      GlyphAtlas* atlas);

}  // namespace kw
