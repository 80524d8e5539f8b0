/*
 * Turns the laid-out interface into textured quads in a draw list. CollectInterface tells the
 * interface system the screen size, then goes through the canvas layers in drawing order and gets
 * each element as a local rectangle with a matrix to the screen. Images and texts are worked out
 * in that rectangle, y up, and meet the matrix only when their vertices are made. What is appended
 * later lies over what came before.
 */
#include "engine/ui/InterfaceDraws.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneObject.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"

namespace kw {

namespace {

// What the vertices of one image share. The corners are in the element's local space, and toScreen
// points into the caller's ElementPlace, which has to outlive this.
struct ImageDraw {
  const glm::mat4* toScreen;
  Vec2 min, max;
  glm::vec4 uv;  // u0, v0 at the top-left; u1, v1 at the bottom-right
  Color color;
  glm::vec4 params;
  int texture;
  MaterialKind material;
};

// Takes the coordinates from where the point lies in the whole rectangle, so a partial fill crops
// the picture instead of squeezing it. Local y runs up and v down, hence the bottom edge gets v1.
// The lower bound avoids dividing by zero in an empty rectangle.
Vec2 UvAt(const ImageDraw& d, Vec2 p) {
  const Vec2 t = (p - d.min) / glm::max(d.max - d.min, Vec2(1e-6f));
  return {d.uv.x + (d.uv.z - d.uv.x) * t.x, d.uv.w + (d.uv.y - d.uv.w) * t.y};
}

Vertex VertexAt(const ImageDraw& d, Vec2 p) {
  const glm::vec4 s = *d.toScreen * glm::vec4(p, 0, 1);
  return {{s.x, s.y}, UvAt(d, p), d.color, d.params};
}

void AddRect(const ImageDraw& d, Vec2 low, Vec2 high, DrawList& out) {
  out.Add(d.texture, d.material,
          {VertexAt(d, low), VertexAt(d, {high.x, low.y}), VertexAt(d, high), VertexAt(d, {low.x, high.y})});
}

// A pie of `amount` of a full turn, swept from the middle of one side. Angles are taken in the
// rectangle stretched to a square, so an eighth always reaches a corner. One triangle per
// stretch of the outline, each drawn as a quad with its last corner doubled.
void AddRadial(const ImageDraw& d, int origin, bool clockwise, float amount, DrawList& out) {
  static const Vec2 kStarts[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  const Vec2 start = kStarts[std::clamp(origin, 0, 3)];
  const Vec2 centre = (d.min + d.max) * 0.5f;
  const Vec2 half = (d.max - d.min) * 0.5f;
  // With y up a positive angle turns counter-clockwise, so clockwise negates it.
  const float turn = clockwise ? -1.0f : 1.0f;
  const auto direction = [&](float angle) {
    const float c = std::cos(angle * turn), s = std::sin(angle * turn);
    return Vec2(start.x * c - start.y * s, start.x * s + start.y * c);
  };
  // The inverse of direction(): how far the sweep has turned when it reaches v, brought into 0..2
  // pi to compare with the sweep.
  const auto angleOf = [&](Vec2 v) {
    const float a = std::atan2(turn * (start.x * v.y - start.y * v.x), glm::dot(start, v));
    return a < 0 ? a + 2 * kPi : a;
  };
  // Lengthens the direction until its larger component is 1, the edge of the square, then
  // stretches it to the rectangle: at 45 degrees (0.71, 0.71) becomes the corner (1, 1).
  const auto onOutline = [&](float angle) {
    const Vec2 dir = direction(angle);
    const float reach = 1 / std::max(std::abs(dir.x), std::abs(dir.y));
    return centre + dir * reach * half;
  };
  const float sweep = amount * 2 * kPi;
  // The sweep's ends and the corners inside it; the slots left over stay at the end (no stretch).
  std::array<float, 6> cuts;
  cuts.fill(sweep);
  cuts[0] = 0;
  std::size_t next = 1;
  // Half a turn clockwise from the bottom passes corners at pi/4 and 3 pi/4, so the cuts are 0,
  // pi/4, 3 pi/4 and pi: three triangles. Four corners at most fill slots 1 to 4, so the last slot
  // keeps the sweep's end.
  for (const Vec2 corner : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)}) {
    const float a = angleOf(corner);
    if (a > 0 && a < sweep) cuts[next++] = a;
  }
  std::sort(cuts.begin(), cuts.end());
  const Vertex middle = VertexAt(d, centre);
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    if (cuts[i + 1] - cuts[i] <= 0) continue;
    const Vertex a = VertexAt(d, onOutline(cuts[i])), b = VertexAt(d, onOutline(cuts[i + 1]));
    out.Add(d.texture, d.material, {middle, a, b, b});
  }
}

void AddImage(const Image& image, const Button* button, const ElementPlace& place, SpriteLibrary& sprites,
              DrawList& out) {
  ImageDraw d{&place.toScreen,
              place.min,
              place.max,
              {0, 0, 1, 1},
              image.color() * image.material().color(),
              glm::vec4(0),
              kWhiteTexture,
              image.material().kind()};
  if (button) d.color *= button->tint();
  const Material& m = image.material();
  static const int value = PropertyToID("_Value"), slash = PropertyToID("_isSlash"),
                   scroll = PropertyToID("_Float");
  d.params = glm::vec4(m.GetFloat(value), static_cast<float>(m.GetInt(slash)), m.GetFloat(scroll), 0);
  if (!image.sprite().empty()) {
    const Sprite* sprite = sprites.Get(image.sprite());
    // A sprite that is named but not found draws nothing; only an image without a name is plain
    // white.
    if (!sprite) return;
    d.texture = sprite->image;
    d.uv = sprite->uvRect(image.frame());
    if (image.preserveAspect()) {
      const SpriteFrame& f = sprite->frame(image.frame());
      const Vec2 size = d.max - d.min;
      if (f.width > 0 && f.height > 0 && size.x > 0 && size.y > 0) {
        // A 100x50 frame in a 200x200 rectangle fits at min(2, 4) = 2 and shows as 200x100. The
        // rectangle itself shrinks, so a fill runs over the visible picture only.
        const float fit =
            std::min(size.x / static_cast<float>(f.width), size.y / static_cast<float>(f.height));
        const Vec2 shown = Vec2(static_cast<float>(f.width), static_cast<float>(f.height)) * fit;
        const Vec2 centre = (d.min + d.max) * 0.5f;
        d.min = centre - shown * 0.5f;
        d.max = centre + shown * 0.5f;
      }
    }
  }
  const float amount = image.fillAmount();
  const int origin = image.fillOrigin();
  switch (image.fillMethod()) {
    case FillMethod::None:
      return AddRect(d, d.min, d.max, out);
    case FillMethod::Horizontal: {
      if (amount <= 0) return;
      const float w = (d.max.x - d.min.x) * amount;
      return origin == 1 ? AddRect(d, {d.max.x - w, d.min.y}, d.max, out)
                         : AddRect(d, d.min, {d.min.x + w, d.max.y}, out);
    }
    case FillMethod::Vertical: {
      if (amount <= 0) return;
      const float h = (d.max.y - d.min.y) * amount;
      return origin == 1 ? AddRect(d, {d.min.x, d.max.y - h}, d.max, out)
                         : AddRect(d, d.min, {d.max.x, d.min.y + h}, out);
    }
    case FillMethod::Radial360:
      if (amount >= 1) return AddRect(d, d.min, d.max, out);
      if (amount > 0) AddRadial(d, origin, image.fillClockwise(), amount, out);
      return;
  }
}

void AddText(const UiText& text, const ElementPlace& place, const Font& font, GlyphAtlas& atlas,
             DrawList& out) {
  if (text.text().empty() || text.fontSize <= 0) return;
  // Glyphs are laid out at their size on the screen, so they stay sharp at every scale.
  const float pixels = glm::length(Vec3(place.toScreen[0]));
  // Also keeps the 1 / pixels below from dividing by zero.
  if (pixels <= 0) return;
  TextStyle style;
  // At 0.5 pixels per unit a size of 40 is laid out as 20 pixels. The wrap width is converted
  // alike, and the matrix below scales by 1 / 0.5 to bring the quads back to local units.
  style.fontSize = text.fontSize * pixels;
  style.color = text.color;
  style.horizontal = text.horizontal;
  style.vertical = text.vertical;
  style.richText = text.richText;
  style.wrapWidth = text.wrap ? std::max(place.max.x - place.min.x, 0.0f) * pixels : 0;
  const TextLayout& layout = atlas.layouts().Layout(&text, font, atlas, text.text(), style);
  const float x = text.horizontal == HorizontalAlign::Left    ? place.min.x
                  : text.horizontal == HorizontalAlign::Right ? place.max.x
                                                              : (place.min.x + place.max.x) * 0.5f;
  const float y = text.vertical == VerticalAlign::Top      ? place.max.y
                  : text.vertical == VerticalAlign::Bottom ? place.min.y
                                                           : (place.min.y + place.max.y) * 0.5f;
  const glm::mat4 m =
      glm::scale(glm::translate(place.toScreen, Vec3(x, y, 0)), Vec3(1 / pixels, 1 / pixels, 1));
  for (const GlyphQuad& q : layout.quads)
    out.Add(kGlyphAtlasTexture, MaterialKind::UI,
            MakeQuad(m, q.min, q.max, {q.uv0.x, q.uv1.y, q.uv1.x, q.uv0.y}, q.color, glm::vec4(0)));
}

}  // namespace

void CollectInterface(World& world, DrawList& out, Vec2 screenSize, SpriteLibrary& sprites, const Font* font,
                      GlyphAtlas* atlas) {
  // Has to come first: placing the canvases reads this size.
  UiSystem::Of(world).SetScreenSize(screenSize);
  // Kept from frame to frame, so a frame's drawing allocates nothing.
  static thread_local std::vector<Canvas*> canvases;
  ScreenLayers(world, canvases);
  for (Canvas* canvas : canvases)
    VisitLayer(world, *canvas, [&](SceneObject& object, const ElementPlace& place) {
      // The tint colours the images on the button's own element, not its text or its children.
      const Button* button = object.GetComponent<Button>();
      object.ForEachComponent<Image>([&](const Image& image) {
        if (image.enabled()) AddImage(image, button, place, sprites, out);
      });
      if (!font || !atlas) return;
      object.ForEachComponent<UiText>([&](const UiText& text) {
        if (text.enabled()) AddText(text, place, *font, *atlas, out);
      });
    });
}

}  // namespace kw
