/*
 * Checks how a world's sprites, lines and debug lines become a draw list: the order of the quads,
 * their grouping into runs, the contents of their vertices and what is left out. A test puts
 * objects into the fixture's world, collects a fresh list and reads it back, four vertices to a
 * quad. The list carries no object names, so a sprite is recognised by the centre of its quad. One
 * SceneDraws serves a whole test, so collecting twice also shows what it remembers between frames,
 * such as an error already reported.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SceneDraws.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

class SceneDrawsTest : public ::testing::Test {
 protected:
  SceneDrawsTest() : w("draws") {
    square = w.sprites.Add("Square", 32, 32);  // 0.32 units at 100 pixels per unit
    other = w.sprites.Add("Other", 32, 32);
  }

  // Each call in a test that uses Order needs its own x, since x is what later leads from a quad
  // back to its name. A sprite moved afterwards is no longer found there, because xs keeps the x
  // given here.
  kw::SpriteRenderer& Sprite(const std::string& name, float x, const std::string& sprite,
                             const std::string& layer = "Default", int order = 0, float z = 0) {
    kw::SceneObject& o = w.world.CreateObject(name);
    o.transform().SetPosition({x, 0, z});
    auto& r = o.AddComponent<kw::SpriteRenderer>();
    r.SetSprite(sprite);
    r.SetSortingLayer(layer);
    r.SetSortingOrder(order);
    xs.push_back({x, name});
    return r;
  }

  kw::DrawList Collect(bool debugLines = true) {
    kw::DrawList list;
    draws.CollectWorld(w.world, list, debugLines);
    return list;
  }

  // Names of the drawn quads in drawing order, found by the centre of each quad.
  std::vector<std::string> Order(const kw::DrawList& list) const {
    std::vector<std::string> out;
    for (std::size_t q = 0; q < list.quadCount(); ++q) {
      // Vertices 0 and 2 are opposite corners, so their mean is the centre even when the quad is
      // mirrored: a square at x = 1 spans 0.84 to 1.16, giving 1. A quad that matches no entry
      // adds no name.
      const float cx = (list.vertices()[q * 4].position.x + list.vertices()[q * 4 + 2].position.x) / 2;
      for (const auto& [x, name] : xs)
        if (std::abs(x - cx) < 1e-3f) out.push_back(name);
    }
    return out;
  }

  // The order of these members matters: library and draws are built from the world inside w, so w
  // must be constructed before them and destroyed after them.
  kwtest::RenderWorld w;
  std::string square, other;
  std::vector<std::pair<float, std::string>> xs;
  kw::SpriteLibrary library{w.world.resources()};
  kw::SceneDraws draws{library, w.world.settings(), nullptr, nullptr};
};

// The values conflict on purpose: "ground" has order 7 but its layer puts it first, and "raised"
// has the greatest depth but order 1 lifts it over the other Default sprites. Equal keys keep the
// order of creation, as "middle" and "sameAsMiddle" show.
TEST_F(SceneDrawsTest, SortsByLayerThenOrderThenDepthWithNearerInFront) {
  Sprite("ui", 1, square, "UI");
  Sprite("far", 2, square, "Default", 0, 5);
  Sprite("near", 3, square, "Default", 0, -1);
  Sprite("middle", 4, square, "Default", 0, 2);
  Sprite("raised", 5, square, "Default", 1, 9);
  Sprite("ground", 6, square, "Background", 7);
  Sprite("sameAsMiddle", 7, square, "Default", 0, 2);
  EXPECT_EQ(Order(Collect()),
            (std::vector<std::string>{"ground", "far", "middle", "sameAsMiddle", "near", "raised", "ui"}));
}

// The six sprites tie on layer, order and depth, so they stay as created and split into a1 a2, b1,
// b2 b3, a3. The last run has the texture of the first but may not join it, as that would change
// the drawing order; it starts after 2 + 1 + 2 = 5 quads.
TEST_F(SceneDrawsTest, OneRunPerStretchOfTextureAndMaterial) {
  Sprite("a1", 1, square);
  Sprite("a2", 2, square);
  Sprite("b1", 3, other);
  Sprite("b2", 4, other).SetMaterialKind(kw::MaterialKind::Dissolve);
  Sprite("b3", 5, other).SetMaterialKind(kw::MaterialKind::Dissolve);
  Sprite("a3", 6, square);
  const kw::DrawList list = Collect();
  ASSERT_EQ(list.runs().size(), 4u);
  std::vector<std::size_t> counts;
  for (const kw::DrawRun& run : list.runs()) counts.push_back(run.quadCount);
  EXPECT_EQ(counts, (std::vector<std::size_t>{2, 1, 2, 1}));
  EXPECT_EQ(list.runs()[0].texture, list.runs()[3].texture);
  EXPECT_NE(list.runs()[0].texture, list.runs()[1].texture);
  EXPECT_EQ(list.runs()[2].material, kw::MaterialKind::Dissolve);
  EXPECT_EQ(list.runs()[3].firstQuad, 5u);
}

TEST_F(SceneDrawsTest, TwoThousandSpritesOfOneTextureAreOneRun) {
  // Depths 0 to 6 repeat, so sorting really moves the sprites about; with one texture and one
  // material the run must still not break.
  for (int i = 0; i < 2000; ++i)
    Sprite("s" + std::to_string(i), static_cast<float>(i), square, "Default", 0, static_cast<float>(i % 7));
  const kw::DrawList list = Collect();
  EXPECT_EQ(list.quadCount(), 2000u);
  EXPECT_EQ(list.runs().size(), 1u);
}

TEST_F(SceneDrawsTest, QuadFollowsPivotPixelsPerUnitAndTheWholeWorldMatrix) {
  // At 32 pixels per unit the 64 x 32 image measures 2 x 1 units. The pivot is centred across and
  // at the bottom, so the scale of 3 stretches it upwards from y = 0.
  const std::string tall = w.sprites.Add("Tall", 64, 32, R"({"pivot": [0.5, 0], "pixelsPerUnit": 32})");
  kw::SpriteRenderer& r = Sprite("tall", 1, tall);
  r.transform().SetLocalScale({1, 3, 1});
  const kw::DrawList plain = Collect();
  const kw::Vertex* v = plain.vertices().data();
  EXPECT_NEAR(v[0].position.x, 0, 1e-4f);  // 2 units wide around x = 1
  EXPECT_NEAR(v[1].position.x, 2, 1e-4f);
  EXPECT_NEAR(v[0].position.y, 0, 1e-4f);  // pivot at the bottom, 1 unit tall, scaled by 3
  EXPECT_NEAR(v[2].position.y, 3, 1e-4f);

  // Half a turn about y swaps left and right: vertex 0 goes from x = 0 to x = 2 but keeps its
  // texture coordinate, and that is what mirrors the picture.
  r.transform().SetLocalEulerAngles({0, 180, 0});  // mirrored
  const kw::DrawList mirrored = Collect();
  const kw::Vertex* m = mirrored.vertices().data();
  EXPECT_NEAR(m[0].position.x, 2, 1e-4f);
  EXPECT_NEAR(m[1].position.x, 0, 1e-4f);
  EXPECT_EQ(m[0].uv, v[0].uv);
}

// The checks fix the layout of params: x holds _Value, y _isSlash, z _Float, and w is 1 for a lit
// quad and 0 otherwise. Colour parts above 1 must arrive unclamped, and SetAlpha replaces only the
// alpha. Quad q starts at vertex q * 4, hence 0, 4 and 8.
TEST_F(SceneDrawsTest, VerticesCarryOverBrightColourMaterialParametersAndLighting) {
  kw::SpriteRenderer& lit = Sprite("lit", 1, square);
  lit.SetMaterialKind(kw::MaterialKind::Dissolve);
  lit.material().SetFloat("_Value", 0.4f);
  lit.material().SetInt("_isSlash", 1);
  lit.SetColor({3, 3, 3, 1});
  lit.SetAlpha(0.7f);
  kw::SpriteRenderer& ui = Sprite("ui", 2, square, "UI");
  ui.SetMaterialKind(kw::MaterialKind::Scroll);
  ui.material().SetFloat("_Float", -0.25f);
  Sprite("unlit", 3, square).SetMaterialKind(kw::MaterialKind::Unlit);

  const kw::DrawList list = Collect();
  ASSERT_EQ(list.quadCount(), 3u);
  EXPECT_EQ(list.vertices()[0].color, kw::Color(3, 3, 3, 0.7f));
  EXPECT_EQ(list.vertices()[0].params, glm::vec4(0.4f, 1, 0, 1));
  EXPECT_EQ(list.vertices()[4].params, glm::vec4(0, 0, 0, 0));  // Unlit, on Default: second
  EXPECT_EQ(list.vertices()[8].params,
            glm::vec4(0, 0, -0.25f, 0));  // a lit kind, but the UI layer is never lit
}

TEST_F(SceneDrawsTest, SkipsInactiveDisabledAndMissingSprites) {
  Sprite("shown", 1, square);
  Sprite("inactive", 2, square).gameObject().SetActive(false);
  Sprite("disabled", 3, square).SetEnabled(false);
  kw::LogCapture log;
  Sprite("missing", 4, "Sprites/Nowhere");
  Sprite("missingAgain", 5, "Sprites/Nowhere");
  EXPECT_EQ(Order(Collect()), std::vector<std::string>{"shown"});
  ASSERT_EQ(log.records().size(), 1u);  // one error per missing path
  EXPECT_NE(log.records()[0].message.find("Sprites/Nowhere.png"), std::string::npos);
}

TEST_F(SceneDrawsTest, AnUnknownSortingLayerIsReportedOnceAndDrawnAsDefault) {
  // Capturing begins before the sprite is made, so the report is caught whether it comes on
  // setting the layer or on collecting.
  kw::LogCapture log;
  Sprite("odd", 1, square, "Sky");
  Sprite("before", 2, square, "Background");
  Sprite("after", 3, square, "Foreground");
  EXPECT_EQ(Order(Collect()), (std::vector<std::string>{"before", "odd", "after"}));
  // A second collect meets the same unknown name again and must add no record.
  Collect();
  ASSERT_EQ(log.records().size(), 1u);
  EXPECT_NE(log.records()[0].message.find("\"Sky\""), std::string::npos);
}

// The view of a camera at (10, 0) that shows x 6..14 and y -2..2; a square is 0.32 units wide.
TEST_F(SceneDrawsTest, QuadsWhollyOutsideTheViewAreLeftOutAndEveryOtherIsKept) {
  const glm::mat4 view = glm::ortho(6.0f, 14.0f, -2.0f, 2.0f, -1000.0f, 1000.0f);
  struct Case {
    const char* name;
    kw::Vec3 at;
    bool shown;
  };
  // With a half width of 0.16, "overLeftEdge" spans x 5.94 to 6.26 and crosses the edge at 6,
  // while "left" ends at 5.66 and stays outside. "farAndDeep" has a large z that still lies within
  // the view's depth range.
  const Case cases[] = {
      {"inside", {10, 0, 0}, true},         {"overLeftEdge", {6.1f, 0, 0}, true},
      {"overTopEdge", {10, 2.1f, 0}, true}, {"overCorner", {14.1f, -2.1f, 0}, true},
      {"farAndDeep", {10, 1, 50}, true},    {"left", {5.5f, 0, 0}, false},
      {"right", {14.5f, 0, 0}, false},      {"above", {10, 2.5f, 0}, false},
      {"below", {10, -2.5f, 0}, false},     {"beyondCorner", {14.5f, 2.5f, 0}, false},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    // The helper places the sprite at y = 0 and z = 0; the second call gives it the full position.
    Sprite(c.name, c.at.x, square).transform().SetPosition(c.at);
    if (c.shown) expected.push_back(c.name);
  }
  // Of a line around the view, only the segment that crosses it is kept (its centre: 10, -1).
  kw::SceneObject& o = w.world.CreateObject("Lines");
  // Four points make three segments: the first crosses the view at y = -1, the second runs along x
  // = 20 and the third along y = 5, both outside.
  o.AddComponent<kw::LineRenderer>().points = {{0, -1, 0}, {20, -1, 0}, {20, 5, 0}, {0, 5, 0}};
  expected.push_back("segment across");

  kw::DrawList list;
  draws.CollectWorld(w.world, list, false, view);
  std::vector<std::string> shown;
  for (std::size_t q = 0; q < list.quadCount(); ++q) {
    const kw::Vec2 centre = (list.vertices()[q * 4].position + list.vertices()[q * 4 + 2].position) / 2.0f;
    std::string name = "unknown";
    for (const Case& c : cases)
      if (glm::distance(centre, kw::Vec2(c.at)) < 1e-3f) name = c.name;
    if (glm::distance(centre, kw::Vec2(10, -1)) < 1e-3f) name = "segment across";
    shown.push_back(name);
  }
  // Both lists are sorted because quads come in drawing order, where depth counts, while expected
  // follows the table.
  std::sort(shown.begin(), shown.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(Collect(false).quadCount(), std::size(cases) + 3) << "without a view every quad is drawn";
}

// The rectangle's test before its quad is made follows the whole world matrix: a bar lying
// beyond the top edge pokes into the view once it stands upright.
TEST_F(SceneDrawsTest, ASpriteTurnedIntoTheViewIsKept) {
  const glm::mat4 view = glm::ortho(6.0f, 14.0f, -2.0f, 2.0f, -1000.0f, 1000.0f);
  const std::string bar = w.sprites.Add("Bar", 200, 20);  // 2 x 0.2 units
  kw::SpriteRenderer& r = Sprite("bar", 10, bar);
  // Lying, the bar spans y 2.7 to 2.9, above the edge at 2. Turned by 90 degrees it spans 1.8 to
  // 3.8 and reaches 0.2 into the view.
  r.transform().SetPosition({10, 2.8f, 0});
  kw::DrawList lying;
  draws.CollectWorld(w.world, lying, false, view);
  EXPECT_EQ(lying.quadCount(), 0u);
  r.transform().SetLocalEulerAngles({0, 0, 90});
  kw::DrawList upright;
  draws.CollectWorld(w.world, upright, false, view);
  EXPECT_EQ(upright.quadCount(), 1u);
}

// A renderer's sprite and sorting layer are looked up again when they change between frames.
TEST_F(SceneDrawsTest, ASpriteOrLayerChangedBetweenFramesIsDrawnAsChanged) {
  kw::SpriteRenderer& a = Sprite("a", 1, square);
  Sprite("b", 2, square);
  EXPECT_EQ(Order(Collect()), (std::vector<std::string>{"a", "b"}));
  // Both sprites share order and depth, so the layer alone decides: Foreground puts "a" behind "b"
  // in the list, and Background later brings it back to the front of the list.
  a.SetSortingLayer("Foreground");
  EXPECT_EQ(Order(Collect()), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(Collect().runs().size(), 1u);
  a.SetSprite(other);
  const kw::DrawList list = Collect();
  ASSERT_EQ(list.runs().size(), 2u);
  EXPECT_NE(list.runs()[0].texture, list.runs()[1].texture);
  a.SetSortingLayer("Background");
  EXPECT_EQ(Order(Collect()), (std::vector<std::string>{"a", "b"}));
}

TEST_F(SceneDrawsTest, LinesBecomeUnlitBandsAndDebugLinesLastOneFrame) {
  kw::SceneObject& o = w.world.CreateObject("Line");
  auto& line = o.AddComponent<kw::LineRenderer>();
  line.points = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
  line.width = 0.5f;
  line.SetSortingLayer("UI");
  w.world.AddSystem<kw::DebugDraw>();
  w.world.Frame(0.02f);
  // The line is requested after a frame has run, so it is still there for both collects below; the
  // next Frame drops it, leaving the two segments.
  kw::DebugDraw::DrawLine(w.world, {0, 0, 0}, {0, 1, 0}, {1, 0, 0, 1});

  kw::DrawList list = Collect();
  ASSERT_EQ(list.quadCount(), 3u);  // two segments, one debug line
  // A width of 0.5 puts the band's long edges 0.25 to either side of the segment, here along y =
  // 0.
  EXPECT_NEAR(list.vertices()[0].position.y, -0.25f, 1e-5f);
  EXPECT_NEAR(list.vertices()[3].position.y, 0.25f, 1e-5f);
  // Vertex 8 opens the third quad: the debug line comes after the renderer's segments, even though
  // those are on the UI layer.
  EXPECT_EQ(list.vertices()[8].color, kw::Color(1, 0, 0, 1));
  EXPECT_EQ(list.runs().size(), 1u);  // all plain white and unlit
  EXPECT_EQ(Collect(false).quadCount(), 2u) << "a hidden debug overlay draws no debug lines";

  w.world.Frame(0.02f);
  EXPECT_EQ(Collect().quadCount(), 2u);
}

}  // namespace
