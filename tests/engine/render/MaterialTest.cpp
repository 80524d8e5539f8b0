/*
 * Checks the parameters a material holds, the table of property numbers behind their names, and
 * the kinds of material. A name and the number PropertyToID gives for it reach the same value. The
 * codec moves the same parameters between a material and the JSON of a prefab, and reports a bad
 * value with the place it was found.
 */
#include <gtest/gtest.h>

#include "engine/data/DataError.h"
#include "engine/render/Material.h"

namespace {

TEST(MaterialTest, ParametersKeepWhatWasSetByNameOrNumber) {
  kw::Material m(kw::MaterialKind::Dissolve);
  m.SetFloat("_Value", 0.75f);
  m.SetInt(kw::PropertyToID("_isSlash"), 1);
  m.SetColor("_Glow", kw::Color(3, 3, 3, 1));
  EXPECT_FLOAT_EQ(m.GetFloat(kw::PropertyToID("_Value")), 0.75f);
  EXPECT_EQ(m.GetInt("_isSlash"), 1);
  EXPECT_EQ(m.GetColor("_Glow"), kw::Color(3, 3, 3, 1));
  m.SetFloat("_Value", 2);  // a later value replaces the earlier one
  EXPECT_FLOAT_EQ(m.GetFloat("_Value"), 2);
  // Three parameters after four calls: setting _Value again adds no second entry.
  EXPECT_EQ(m.propertyIds().size(), 3u);
}

TEST(MaterialTest, UnsetParametersReadZeroAndTheMainColourWhite) {
  const kw::Material m;
  EXPECT_FALSE(m.HasProperty(kw::PropertyToID("_Float")));
  EXPECT_EQ(m.GetFloat("_Float"), 0);
  EXPECT_EQ(m.GetInt("_isSlash"), 0);
  EXPECT_EQ(m.GetColor("_Tint"), kw::Color(0));
  EXPECT_EQ(m.color(), kw::Color(1));
}

TEST(MaterialTest, PropertyNumbersAreStableAndNamed) {
  const int id = kw::PropertyToID("_Value");
  EXPECT_EQ(kw::PropertyToID("_Value"), id);
  EXPECT_NE(kw::PropertyToID("_Float"), id);
  EXPECT_EQ(kw::PropertyName(id), "_Value");
  // An unknown number gives an empty name instead of an error.
  EXPECT_EQ(kw::PropertyName(-1), "");
}

TEST(MaterialTest, KindsByNameAndWhichAreLit) {
  struct Case {
    const char* name;
    kw::MaterialKind kind;
    bool lit;
  };
  for (const Case& c : {Case{"Sprite", kw::MaterialKind::Sprite, true}, Case{"Dissolve", kw::MaterialKind::Dissolve, true},
                        Case{"HitFlash", kw::MaterialKind::HitFlash, true}, Case{"Scroll", kw::MaterialKind::Scroll, true},
                        Case{"Unlit", kw::MaterialKind::Unlit, false}, Case{"UI", kw::MaterialKind::UI, false}}) {
    ASSERT_EQ(kw::MaterialKindFromName(c.name), c.kind) << c.name;
    EXPECT_STREQ(kw::MaterialKindName(c.kind), c.name);
    EXPECT_EQ(kw::IsLit(c.kind), c.lit) << c.name;
  }
  // Kind names are case-sensitive, and an unknown one gives an empty result.
  EXPECT_FALSE(kw::MaterialKindFromName("sprite"));
}

TEST(MaterialTest, EditorValuesReadIntegersFloatsAndColoursAndWriteThemBack) {
  kw::Material m;
  kw::FieldReader reader("Prefabs/Bush.json", "Body", "SpriteRenderer.materialValues");
  kw::FieldCodec<kw::Material>::Read(m, nlohmann::json::parse(R"({"_isSlash": 1, "_Value": 0.5, "_Color": [3, 3, 3]})"),
                                     reader);
  // The type is checked by itself because nlohmann::json compares 1 and 1.0 as equal, so the
  // comparison of the written JSON would not notice an integer turned into a float.
  EXPECT_EQ(m.propertyType(kw::PropertyToID("_isSlash")), kw::PropertyType::Int);
  EXPECT_FLOAT_EQ(m.GetFloat("_Value"), 0.5f);
  // A colour of three numbers gets alpha 1, and it is written back with four.
  EXPECT_EQ(m.color(), kw::Color(3, 3, 3, 1));
  EXPECT_EQ(kw::FieldCodec<kw::Material>::Write(m),
            nlohmann::json::parse(R"({"_isSlash": 1, "_Value": 0.5, "_Color": [3.0, 3.0, 3.0, 1.0]})"));

  try {
    kw::FieldCodec<kw::Material>::Read(m, nlohmann::json::parse(R"({"_Value": "half"})"), reader);
    // Reached only if Read accepts the string; the try block is there so that the fields of the
    // error can be looked at.
    FAIL() << "a string is not a parameter value";
  } catch (const kw::DataError& e) {
    EXPECT_EQ(e.file(), "Prefabs/Bush.json");
    // The reader was given the path up to materialValues; the codec appends the key of the bad
    // value.
    EXPECT_EQ(e.field(), "SpriteRenderer.materialValues._Value");
  }
}

}  // namespace
