/*
 * Checks 2D lights from the component to the quads drawn for them. The flicker is a function of
 * time and a seed, so it can be asked for any moment in any order. Collecting turns the lights of
 * a world into plain centre, radius and colour records, and AddLightQuads makes a square of each
 * one that reaches into the view.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Light2D.h"
#include "engine/render/SceneDraws.h"
#include "engine/render/Sprite.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

TEST(Light2DTest, FlickerIsRepeatableBoundedAndDiffersBetweenLights) {
  kwtest::RenderWorld w("lights");
  auto& a = w.world.CreateObject("A").AddComponent<kw::Light2D>();
  auto& again = w.world.CreateObject("A").AddComponent<kw::Light2D>();  // same path, same pattern
  auto& b = w.world.CreateObject("B").AddComponent<kw::Light2D>();
  for (kw::Light2D* l : {&a, &again, &b}) {
    l->SetIntensity(2);
    l->SetFlicker(0.3f, 5);
  }
  bool differs = false, varies = false;
  for (float t = 0; t < 3; t += 0.01f) {
    const float i = a.IntensityAt(t);
    EXPECT_EQ(i, again.IntensityAt(t));
    // Flicker only dims: a strength of 0.3 on intensity 2 keeps the value between 1.4 and 2.
    EXPECT_GE(i, 2 * 0.7f - 1e-5f);
    EXPECT_LE(i, 2.0f);
    differs |= b.IntensityAt(t) != i;
    varies |= i != a.IntensityAt(0);
    EXPECT_LT(std::abs(a.IntensityAt(t + 0.001f) - i), 0.05f);  // smooth, no jumps
  }
  EXPECT_TRUE(differs);
  EXPECT_TRUE(varies);

  a.SetFlicker(0, 5);
  EXPECT_EQ(a.IntensityAt(1.234f), 2);
  // A set seed takes the place of the one from the object's path, so A and B now agree although
  // their names differ.
  a.SetFlickerSeed(77u);  // the same seed: the same pattern
  a.SetFlicker(0.3f, 5);
  b.SetFlickerSeed(77u);
  EXPECT_EQ(a.IntensityAt(2.5f), b.IntensityAt(2.5f));
}

TEST(Light2DTest, ActiveLightsAreCollectedWithRadiusAndColourTimesIntensity) {
  kwtest::RenderWorld w("collect");
  auto& flame = w.world.CreateObject("Flame").AddComponent<kw::Light2D>();
  flame.transform().SetPosition({1, 2, 3});
  flame.SetRadius(4);
  flame.SetColor({1, 0.5f, 0, 1});
  flame.SetIntensity(2);
  w.world.CreateObject("Off").AddComponent<kw::Light2D>().gameObject().SetActive(false);
  w.world.CreateObject("Disabled").AddComponent<kw::Light2D>().SetEnabled(false);
  // A light with radius 0 reaches nothing and is not collected, though it is active and enabled.
  w.world.CreateObject("Out").AddComponent<kw::Light2D>().SetRadius(0);

  kw::SpriteLibrary sprites(w.world.resources());
  const kw::SceneDraws draws(sprites, w.world.settings(), nullptr, nullptr);
  const std::vector<kw::LightDraw> lights = draws.CollectLights(w.world, 0);
  ASSERT_EQ(lights.size(), 1u);
  EXPECT_EQ(lights[0].centre, kw::Vec2(1, 2));
  EXPECT_EQ(lights[0].radius, 4);
  // Intensity 2 doubles red, green and blue but leaves alpha at 1.
  EXPECT_EQ(lights[0].color, kw::Color(2, 1, 0, 1));

  kw::DrawList quads;
  kw::AddLightQuads(lights, quads);
  ASSERT_EQ(quads.quadCount(), 1u);
  // Vertices 0 and 2 are opposite corners: centre (1, 2) minus and plus the radius 4. The uv
  // starts at -1, which puts 0 in the middle of the light.
  EXPECT_EQ(quads.vertices()[0].position, kw::Vec2(-3, -2));
  EXPECT_EQ(quads.vertices()[2].position, kw::Vec2(5, 6));
  EXPECT_EQ(quads.vertices()[0].uv, kw::Vec2(-1, -1));

  // Seen from a camera whose view ends 1 unit short of the light's reach, it is left out;
  // one that it reaches into keeps it.
  const glm::mat4 beside = glm::ortho(6.0f, 10.0f, 0.0f, 4.0f, -1.0f, 1.0f);
  // The light spans x -3 to 5, so a view starting at 6 misses it and one starting at 4.5 overlaps
  // it by half a unit.
  const glm::mat4 reached = glm::ortho(4.5f, 8.5f, 0.0f, 4.0f, -1.0f, 1.0f);
  kw::DrawList culled, kept;
  kw::AddLightQuads(lights, culled, beside);
  kw::AddLightQuads(lights, kept, reached);
  EXPECT_EQ(culled.quadCount(), 0u);
  EXPECT_EQ(kept.quadCount(), 1u);
}

}  // namespace
