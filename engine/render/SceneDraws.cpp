/*
 * Turns the scene's enabled sprites, lines, labels and lights into quads for the renderer.
 * CollectWorld gathers the first three in the scratch list draws_, each with a sort key, and hands
 * the list sorted to the DrawList, so one ordering covers all three kinds. Lights take two steps:
 * CollectLights evaluates them for a moment in time, then AddLightQuads turns the result into
 * quads. Overlay labels skip the sorting and go straight to the output. Where a view matrix is
 * given, quads that MayShow rejects are dropped.
 */
#include "engine/render/SceneDraws.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/data/ProjectSettings.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/Light2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/World.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/Language.h"
#include "engine/text/TextLayout.h"

namespace kw {

namespace {

// Glyphs of world text are laid out at this pixel size and scaled to world units.
constexpr float kWorldTextPixels = 48;

// Sprites on this layer stay unlit whatever their material kind.
bool OnUILayer(const std::string& layer) { return layer == "UI"; }

// The per-object parameters every drawn sprite carries, looked up by number.
const int kValueId = PropertyToID("_Value");
const int kSlashId = PropertyToID("_isSlash");
const int kFloatId = PropertyToID("_Float");

}  // namespace

// Keeps pointers only, so the sprite library and the settings must outlive this object. Font and
// atlas may be null; the text methods then add nothing.
SceneDraws::SceneDraws(SpriteLibrary& sprites, const ProjectSettings& settings, const Font* font,
                       GlyphAtlas* atlas)
    : sprites_(&sprites), settings_(&settings), font_(font), atlas_(atlas) {}

// An unknown name is logged once per name, since the insert succeeds only the first time; without
// that the error would repeat every frame. It falls back to the index of "Default", or to 0 when
// the settings lack that too.
int SceneDraws::SortingLayer(const std::string& name) {
  if (auto index = settings_->SortingLayerIndex(name)) return *index;
  if (reportedLayers_.insert(name).second)
    Log::Error("unknown sorting layer \"" + name +
               "\" (see sortingLayers in Settings/Project.json); drawn as Default");
  return settings_->SortingLayerIndex("Default").value_or(0);
}

void SceneDraws::CollectWorld(World& world, DrawList& out, bool debugLines,
                              const std::optional<glm::mat4>& view) {
  draws_.clear();
  const auto shown = [&view](const Quad& quad) { return !view || MayShow(quad, *view); };
  // Counts on through all three loops, so two objects equal in layer, order and z still get
  // different keys.
  std::uint32_t sequence = 0;
  world.ForEachObjectOfType<SpriteRenderer>([&](SpriteRenderer& renderer) {
    SpriteRenderer* r = &renderer;
    if (!r->enabled() || r->sprite().empty()) return;
    const Sprite* sprite = sprites_->Get(r->sprite());
    if (!sprite) return;
    const Transform& t = r->transform();
    const Vec2 size = sprite->worldSize(r->frame());
    // The pivot is a fraction of the size: a 2 by 1 sprite with pivot (0.5, 0.5) spans (-1, -0.5)
    // to (1, 0.5) around its object.
    const Vec2 low = -sprite->pivot * size;
    const Material& m = r->material();
    const bool lit = IsLit(m.kind()) && !OnUILayer(r->sortingLayer());
    const glm::vec4 params(m.GetFloat(kValueId), static_cast<float>(m.GetInt(kSlashId)), m.GetFloat(kFloatId),
                           lit ? 1.0f : 0.0f);
    SortedDraw d;
    d.key = {SortingLayer(r->sortingLayer()), r->sortingOrder(), t.position().z, sequence++};
    d.texture = sprite->image;
    d.material = m.kind();
    d.quad = MakeQuad(t.localToWorldMatrix(), low, low + size, sprite->uvRect(r->frame()),
                      r->color() * m.color(), params);
    // Tested after the sequence number is taken, so dropping a sprite leaves the numbers of the
    // others as they are.
    if (shown(d.quad)) draws_.push_back(d);
  });
  world.ForEachObjectOfType<LineRenderer>([&](LineRenderer& renderer) {
    LineRenderer* line = &renderer;
    if (!line->enabled() || line->points.size() < 2) return;
    const Transform& t = line->transform();
    const SortKey key{SortingLayer(line->sortingLayer()), line->sortingOrder(), t.position().z, sequence++};
    // Four points give three segments. They share the strip's one key, and each is tested against
    // the view by itself, so a long line can be kept in part.
    for (std::size_t i = 0; i + 1 < line->points.size(); ++i) {
      Vec3 a = line->points[i], b = line->points[i + 1];
      if (!line->useWorldSpace) {
        a = t.TransformPoint(a);
        b = t.TransformPoint(b);
      }
      const Quad segment = MakeSegment(a, b, line->width, line->color);
      if (shown(segment)) draws_.push_back({key, kWhiteTexture, MaterialKind::Unlit, segment});
    }
  });
  world.ForEachObjectOfType<TextLabel>([&](TextLabel& text) {
    TextLabel* label = &text;
    if (!label->enabled() || label->text.empty()) return;
    const Transform& t = label->transform();
    const SortKey key{SortingLayer(label->sortingLayer()), label->sortingOrder(), t.position().z, sequence++};
    AddText(label, Tr(label->text), t.localToWorldMatrix(), label->fontSize, label->color, label->wrapWidth,
            static_cast<int>(label->horizontal), static_cast<int>(label->vertical), key, draws_);
  });
  SortInto(draws_, out);

  // Debug lines are added after the sorted draws, without a key or a view test.
  if (const DebugDraw* debug = debugLines ? world.GetSystem<DebugDraw>() : nullptr) {
    const float pixel = 0.03f;
    for (const DebugDraw::Line& l : debug->lines())
      out.Add(kWhiteTexture, MaterialKind::Unlit, MakeSegment(l.from, l.to, pixel, l.color));
  }
}

void SceneDraws::AddText(const void* owner, const std::string& text, const glm::mat4& matrix, float fontSize,
                         Color color, float wrapWidth, int horizontal, int vertical, const SortKey& key,
                         std::vector<SortedDraw>& out) {
  // A size of zero must stop here, because the wrap width is divided by the scale derived from it.
  if (!font_ || !atlas_ || fontSize <= 0) return;
  const float toWorld = fontSize / kWorldTextPixels;
  TextStyle style;
  style.fontSize = kWorldTextPixels;
  style.color = color;
  // Layout works in its own pixels: at fontSize 4.8 the scale is 0.1, so a wrap width of 6 world
  // units becomes 60, and the matrix below shrinks the result back to 6.
  style.wrapWidth = wrapWidth / toWorld;
  style.horizontal = static_cast<HorizontalAlign>(horizontal);
  style.vertical = static_cast<VerticalAlign>(vertical);
  const TextLayout& layout = atlas_->layouts().Layout(owner, *font_, *atlas_, text, style);
  const glm::mat4 m = glm::scale(matrix, Vec3(toWorld, toWorld, 1));
  for (const GlyphQuad& q : layout.quads)
    out.push_back({key, kGlyphAtlasTexture, MaterialKind::Unlit,
                   MakeQuad(m, q.min, q.max, {q.uv0.x, q.uv1.y, q.uv1.x, q.uv0.y}, q.color, glm::vec4(0))});
}

// Label rectangles and font sizes are multiplied by `scale` to get framebuffer pixels: at scale 2,
// a box at x 10 starts at pixel 20.
void SceneDraws::CollectOverlay(const std::vector<OverlayLabel>& labels, float scale, DrawList& out) {
  if (!font_ || !atlas_) return;
  for (const OverlayLabel& label : labels) {
    TextStyle style;
    style.fontSize = label.style.fontSize * scale;
    style.color = label.style.textColor;
    style.wrapWidth = label.rect.width * scale;
    const TextLayout& layout = atlas_->layouts().Layout(&label, *font_, *atlas_, label.text, style);
    // Layout space is y up from the box's top-left; the screen is y down.
    const glm::mat4 m = glm::scale(
        glm::translate(glm::mat4(1), Vec3(label.rect.x * scale, label.rect.y * scale, 0)), Vec3(1, -1, 1));
    for (const GlyphQuad& q : layout.quads)
      out.Add(kGlyphAtlasTexture, MaterialKind::UI,
              MakeQuad(m, q.min, q.max, {q.uv0.x, q.uv1.y, q.uv1.x, q.uv0.y}, q.color, glm::vec4(0)));
  }
}

// The returned list is a reused member, so it holds only until the next call. Intensity is
// multiplied into the colour, which may pass 1: (1, 0.75, 0.45) at intensity 2 becomes (2, 1.5,
// 0.9).
const std::vector<LightDraw>& SceneDraws::CollectLights(World& world, float time) const {
  std::vector<LightDraw>& out = lights_;
  out.clear();
  world.ForEachObjectOfType<Light2D>([&](const Light2D& light) {
    if (!light.enabled() || light.radius() <= 0) return;
    const Vec3 p = light.transform().position();
    const Color c = light.color();
    out.push_back({{p.x, p.y}, light.radius(), Color(Vec3(c) * light.IntensityAt(time), 1)});
  });
  return out;
}

void AddLightQuads(const std::vector<LightDraw>& lights, DrawList& out,
                   const std::optional<glm::mat4>& view) {
  for (const LightDraw& l : lights) {
    const glm::mat4 m =
        glm::scale(glm::translate(glm::mat4(1), Vec3(l.centre, 0)), Vec3(l.radius, l.radius, 1));
    // The square runs from -1 to 1 before scaling, so a light of radius 3 at (5, 2) covers x 2 to
    // 8 and y -1 to 5. Its texture coordinates span -1 to 1 as well, and so give the distance from
    // the centre in radii.
    const Quad quad = MakeQuad(m, Vec2(-1), Vec2(1), {-1, 1, 1, -1}, l.color, glm::vec4(0));
    if (!view || MayShow(quad, *view)) out.Add(kWhiteTexture, MaterialKind::Unlit, quad);
  }
}

}  // namespace kw
