/*
 * Places one image of known size on a HUD canvas, runs kw::CollectInterface and checks the draw
 * list by its geometry: corner positions, areas, colours and quad order. The fixture builds the
 * world, a test alters the image or adds canvases, and Collect then returns a fresh list, so
 * changes have to come before that call. Vertices are read in groups of four, quad q starting at
 * vertex 4 * q. The text test makes its own call because it needs a font and an atlas.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InterfaceDraws.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using kw::Vec2;

// Shoelace formula over the four corners, which must follow one another around the outline. The
// absolute value makes the result independent of winding: the fixture's 300 by 200 image sums to
// 120000 either way and is halved to 60000.
float QuadArea(const kw::DrawList& list, std::size_t q) {
  const auto& v = list.vertices();
  float twice = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const Vec2 a = v[q * 4 + i].position, b = v[q * 4 + (i + 1) % 4].position;
    twice += a.x * b.y - b.x * a.y;
  }
  return std::abs(twice) / 2;
}

// Overlapping quads would be counted twice, so this equals the covered area only while they stay
// apart. An empty list gives 0, which suits a fill amount of 0.
float TotalArea(const kw::DrawList& list) {
  float area = 0;
  for (std::size_t q = 0; q < list.quadCount(); ++q) area += QuadArea(list, q);
  return area;
}

class InterfaceDrawsTest : public ::testing::Test {
 protected:
  InterfaceDrawsTest() : sprites(w.world.resources()) {
    kw::SceneObject& root = w.world.CreateObject("HUD");
    root.AddComponent<kw::Canvas>();
    element = &w.world.CreateObject("Image", &root.transform());
    auto& rect = element->AddComponent<kw::UiRect>();
    // Anchors and pivot sit at the parent's top left with y pointing up, so {100, -50} means 100
    // right and 50 down. On a screen 1080 high the image spans (100, 50) to (400, 250) in pixels.
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 1};
    rect.anchoredPosition = {100, -50};
    rect.sizeDelta = {300, 200};
    image = &element->AddComponent<kw::Image>();
  }

  kw::DrawList Collect(Vec2 screen = {1920, 1080}) {
    kw::DrawList list;
    kw::CollectInterface(w.world, list, screen, sprites, nullptr, nullptr);
    return list;
  }

  // Must stay declared before sprites: members are initialised in declaration order, and sprites
  // is built from this world's resources.
  kwtest::UiWorld w;
  kw::SpriteLibrary sprites;
  kw::SceneObject* element = nullptr;
  kw::Image* image = nullptr;
};

TEST_F(InterfaceDrawsTest, ImageIsDrawnOverItsScreenRectAndTellsTheScreenSize) {
  const kw::DrawList list = Collect({2400, 1080});
  ASSERT_EQ(list.quadCount(), 1u);
  EXPECT_EQ(w.ui.screenSize(), Vec2(2400, 1080));
  const kw::ScreenRect r = *kw::ScreenRectOf(w.world, *element);
  EXPECT_EQ(r.min, Vec2(100, 50));
  EXPECT_EQ(list.vertices()[0].position, Vec2(100, 250)) << "bottom-left corner, y down";
  EXPECT_EQ(list.vertices()[2].position, Vec2(400, 50));
  EXPECT_EQ(list.runs()[0].material, kw::MaterialKind::UI);
}

struct FillCase {
  kw::FillMethod method;
  int origin;
  float amount;
};

// A radial fill sweeps its angle in the rectangle stretched to a square; every eighth of a
// turn covers an eighth of the rectangle.
TEST_F(InterfaceDrawsTest, FillsCoverTheirShareOfTheRect) {
  // Radial amounts are multiples of an eighth because only there does the area surely match the
  // amount. A sixteenth of a turn from the middle of an edge would cover about 0.052 of the
  // rectangle, not 0.0625.
  const FillCase cases[] = {
      {kw::FillMethod::Horizontal, 0, 0.25f}, {kw::FillMethod::Horizontal, 1, 0.6f},
      {kw::FillMethod::Vertical, 1, 0.5f},    {kw::FillMethod::Radial360, 0, 0.125f},
      {kw::FillMethod::Radial360, 2, 0.375f}, {kw::FillMethod::Radial360, 3, 0.75f},
      {kw::FillMethod::Radial360, 1, 0.0f},   {kw::FillMethod::Radial360, 1, 1.0f},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.method)) + " origin " + std::to_string(c.origin) +
                 " amount " + std::to_string(c.amount));
    image->SetFillMethod(c.method);
    image->SetFillOrigin(c.origin);
    image->SetFillAmount(c.amount);
    const kw::DrawList list = Collect();
    EXPECT_NEAR(TotalArea(list), 300 * 200 * c.amount, 1.0f);
  }
  // Horizontal from the right keeps the right edge.
  image->SetFillMethod(kw::FillMethod::Horizontal);
  image->SetFillOrigin(1);
  image->SetFillAmount(0.5f);
  // Half of 300 leaves x from 250 to 400, and vertex 0 is the bottom-left corner.
  EXPECT_FLOAT_EQ(Collect().vertices()[0].position.x, 250);
  image->SetFillAmount(3);
  EXPECT_FLOAT_EQ(image->fillAmount(), 1) << "kept within 0..1";
}

TEST_F(InterfaceDrawsTest, RadialQuarterFromTheTopClockwiseCoversTheTopRight) {
  image->SetFillMethod(kw::FillMethod::Radial360);
  image->SetFillOrigin(2);
  image->SetFillAmount(0.25f);
  const kw::DrawList list = Collect();
  // Without a quad the loop below would check nothing and the test would pass.
  ASSERT_GT(list.quadCount(), 0u);
  for (const kw::Vertex& v : list.vertices()) {
    EXPECT_GE(v.position.x, 250 - 1e-3f);  // the centre is at (250, 150)
    EXPECT_LE(v.position.y, 150 + 1e-3f);
  }
}

TEST_F(InterfaceDrawsTest, CanvasesDrawInSortingOrderAndButtonsTintTheirImage) {
  kw::SceneObject& top = w.world.CreateObject("Top");
  top.AddComponent<kw::Canvas>().sortingOrder = 2;
  kw::SceneObject& cover = w.world.CreateObject("Cover", &top.transform());
  cover.AddComponent<kw::UiRect>();
  cover.AddComponent<kw::Image>().SetColor({1, 0, 0, 1});
  // Puts the HUD above Top although it was created first, so creation order alone cannot give the
  // expected result.
  w.Object("HUD").GetComponent<kw::Canvas>()->sortingOrder = 3;
  kw::Button& button = element->AddComponent<kw::Button>();
  button.SetInteractable(false);
  const kw::DrawList list = Collect();
  ASSERT_EQ(list.quadCount(), 2u);
  EXPECT_EQ(list.vertices()[0].color, kw::Color(1, 0, 0, 1)) << "the lower canvas first";
  EXPECT_EQ(list.vertices()[4].color, button.disabledColor);
}

TEST_F(InterfaceDrawsTest, ANestedCanvasThatOverridesTheSortingDrawsAtItsOwnOrder) {
  kw::SceneObject& top = w.world.CreateObject("Top");
  top.AddComponent<kw::Canvas>().sortingOrder = 1;
  kw::SceneObject& cover = w.world.CreateObject("Cover", &top.transform());
  cover.AddComponent<kw::UiRect>();
  cover.AddComponent<kw::Image>().SetColor({1, 0, 0, 1});
  image->SetColor({0, 0, 1, 1});
  ASSERT_EQ(Collect().quadCount(), 2u);
  EXPECT_EQ(Collect().vertices()[0].color, kw::Color(0, 0, 1, 1)) << "the HUD's element under the cover";
  auto& own = element->AddComponent<kw::Canvas>();
  // The order takes effect through this flag: the element leaves the HUD's place in the sorting
  // and goes to 2, above the cover's 1.
  own.overrideSorting = true;
  own.sortingOrder = 2;
  const kw::DrawList list = Collect();
  ASSERT_EQ(list.quadCount(), 2u);
  EXPECT_EQ(list.vertices()[0].color, kw::Color(1, 0, 0, 1));
  EXPECT_EQ(list.vertices()[4].color, kw::Color(0, 0, 1, 1)) << "now above the cover";
}

TEST_F(InterfaceDrawsTest, TextIsLaidOutInsideItsRect) {
  const kw::Font* font = kw::Font::Default();
  if (!font) GTEST_SKIP() << "no CJK font installed";
  kw::GlyphAtlas atlas;
  auto& text = element->AddComponent<kw::UiText>();
  // Seventeen full-width characters at size 40 need about 680 units, and the rect is 300 wide, so
  // the line has to wrap.
  text.SetText("你好，萤火。这是一行会被折断的文字");
  text.fontSize = 40;
  kw::DrawList list;
  kw::CollectInterface(w.world, list, {3840, 2160}, sprites, font, &atlas);
  // The element still has its Image, so one quad may be the image's and the rest must come from
  // the text.
  ASSERT_GT(list.quadCount(), 2u);
  const kw::ScreenRect r = *kw::ScreenRectOf(w.world, *element);
  // Glyph quads carry the distance field's room around the ink, which draws nothing.
  const float pixels = (r.max.y - r.min.y) / (element->GetComponent<kw::UiRect>()->sizeDelta.y);
  // The spread is measured in atlas pixels at kRasterSize, so it is scaled to the size drawn on
  // screen; the 2 is slack in pixels.
  const float room = 2 + kw::GlyphAtlas::kSpread * text.fontSize * pixels / kw::GlyphAtlas::kRasterSize;
  int glyphs = 0;
  for (const kw::DrawRun& run : list.runs()) {
    // Skips runs with another texture, such as the image's own quad.
    if (run.texture != kw::kGlyphAtlasTexture) continue;
    for (std::size_t i = run.firstQuad * 4; i < (run.firstQuad + run.quadCount) * 4; ++i) {
      const Vec2 p = list.vertices()[i].position;
      EXPECT_GE(p.x, r.min.x - room);
      EXPECT_LE(p.x, r.max.x + room) << "wrapped to the width";
      EXPECT_GE(p.y, r.min.y - room) << "starts at the top";
      // Counts corners, four to a glyph quad; being above zero proves that the bounds were tested
      // at all.
      ++glyphs;
    }
  }
  EXPECT_GT(glyphs, 0);
}

}  // namespace
