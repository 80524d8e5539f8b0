/*
 * Checks how a component type's fields are registered, read from JSON and written back. A type
 * lists its members in Reflect, the registry keeps them as named fields, and each field can read a
 * JSON value into a component or write the member out again. Most tests go through the fixture's
 * ReadOne, which applies one value to a fresh Probe. Bad data is expected to throw DataError with
 * the file, object and field, while mistakes in the registration itself throw std::logic_error.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/DataError.h"
#include "tests/engine/data/DataTestTypes.h"

namespace kw {
namespace {

using nlohmann::json;

enum class Mood { Calm = 0, Angry = 1, Sleepy = 2 };

// One member of every supported kind, each with a default that differs from the values read.
struct Probe : Component {
  float f = 0.5f;
  double d = 0.25;
  int i = 3;
  // Holds 0 to 255, so the tests can check that 256 and -1 are refused instead of wrapping round.
  unsigned char small = 7;
  bool b = false;
  std::string s = "default";
  Vec2 v2{9, 9};
  Vec3 v3{9, 9, 9};
  Color color{0, 0, 0, 0};
  Mood mood = Mood::Calm;
  // Same type as mood but registered without names, so it is read and written only as a number.
  Mood rawMood = Mood::Calm;
  std::vector<int> ints{1};
  std::vector<bool> flags;
  std::vector<Vec2> points;
  std::vector<std::string> words;
  static void Reflect(TypeBuilder<Probe>& t) {
    t.Field("f", &Probe::f).Field("d", &Probe::d).Field("i", &Probe::i).Field("small", &Probe::small);
    t.Field("b", &Probe::b).Field("s", &Probe::s).Field("v2", &Probe::v2).Field("v3", &Probe::v3);
    t.Field("color", &Probe::color).Field("rawMood", &Probe::rawMood);
    // The names given here are accepted on reading, used on writing and listed in the message for
    // an unknown name.
    t.Enum("mood", &Probe::mood, {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}, {"Sleepy", Mood::Sleepy}});
    t.Field("ints", &Probe::ints).Field("flags", &Probe::flags).Field("points", &Probe::points);
    t.Field("words", &Probe::words);
  }
};

// Base fields reach every derived type through a templated Reflect.
struct Walker : Component {
  float speed = 1;
  // T is the type being registered, not Walker. Runner passes its own builder on to this function,
  // while Crawler has no Reflect of its own and inherits this one, so T becomes Crawler.
  template <class T>
  static void Reflect(TypeBuilder<T>& t) {
    t.Field("speed", &Walker::speed);
  }
};
struct Runner : Walker {
  int stamina = 5;
  static void Reflect(TypeBuilder<Runner>& t) {
    // Called first so that the base fields come before the type's own; a test below relies on
    // speed being field 0 and stamina field 1.
    Walker::Reflect(t);
    t.Field("stamina", &Runner::stamina);
  }
};
struct Crawler : Walker {};

class ComponentRegistryTest : public testing::Test {
 protected:
  // Runs for each test, so types that one test adds to the registry are unknown to the next.
  ComponentRegistryTest() { registry_.Add<Probe>("Probe"); }

  // Reads one field of a fresh Probe; returns the component for inspection.
  std::unique_ptr<Component> ReadOne(const std::string& field, const json& value) {
    auto c = registry_.Create("Probe");
    const FieldInfo* info = c->type()->FindField(field);
    EXPECT_NE(info, nullptr) << field;
    // The file and object names are made up; they only have to reappear in a DataError, where the
    // test for wrong types looks for them.
    FieldReader reader("Test.json", "Root/Thing", "Probe." + field);
    info->read(*c, value, reader);
    return c;
  }

  ComponentRegistry registry_;
};

TEST_F(ComponentRegistryTest, CreateTagsTheComponentWithItsType) {
  auto c = registry_.Create("Probe");
  ASSERT_NE(c, nullptr);
  EXPECT_NE(dynamic_cast<Probe*>(c.get()), nullptr);
  EXPECT_EQ(c->type(), registry_.Find("Probe"));
  // Looking up by name and by C++ type must lead to the same entry.
  EXPECT_EQ(registry_.Find(typeid(Probe)), registry_.Find("Probe"));
  // An unknown name gives a null pointer instead of an exception, and so does looking up a type
  // that was not registered.
  EXPECT_EQ(registry_.Create("Nope"), nullptr);
  EXPECT_EQ(registry_.Find(typeid(Runner)), nullptr);
}

TEST_F(ComponentRegistryTest, GoodValuesAreReadAndWrittenBack) {
  struct Case {
    std::string field;
    json input;
    json written;  // what the dump shows afterwards
  };
  // Short lists are filled up: [1, 2] for v3 gets z = 0, and a colour of three numbers gets alpha
  // 1. A list replaces the default, so an empty array leaves ints empty instead of {1}. The number
  // 2 for mood is written as "Sleepy", but 7 has no name and stays a number.
  const std::vector<Case> cases = {
      {"f", 2.5, 2.5},
      {"f", 4, 4.0},
      {"d", -1.125, -1.125},
      {"i", -42, -42},
      {"small", 255, 255},
      {"b", true, true},
      {"s", "小火苗", "小火苗"},
      {"v2", {1.5, -2}, {1.5, -2.0}},
      {"v3", {1, 2, 3}, {1.0, 2.0, 3.0}},
      {"v3", {1, 2}, {1.0, 2.0, 0.0}},
      {"color", {1, 0.5, 0.25, 0.75}, {1.0, 0.5, 0.25, 0.75}},
      {"color", {1, 0.5, 0.25}, {1.0, 0.5, 0.25, 1.0}},
      {"mood", "Angry", "Angry"},
      {"mood", 2, "Sleepy"},
      {"mood", 7, 7},
      {"rawMood", 2, 2},
      {"ints", json::array(), json::array()},
      {"ints", {4, 5, 6}, {4, 5, 6}},
      {"flags", {true, false, true}, {true, false, true}},
      {"points", {{1, 2}, {3, 4}}, {{1.0, 2.0}, {3.0, 4.0}}},
      {"words", {"a", "b"}, {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field + " = " + c.input.dump());
    auto component = ReadOne(c.field, c.input);
    EXPECT_EQ(component->type()->FindField(c.field)->write(*component), c.written);
  }
}

TEST_F(ComponentRegistryTest, ReadValuesLandInTheMembers) {
  auto c = ReadOne("v3", {1, 2});
  // The cast is valid because ReadOne creates a component registered as Probe.
  auto& probe = static_cast<Probe&>(*c);
  EXPECT_EQ(probe.v3, Vec3(1, 2, 0));
  // The temporary component lives until the comparison is done, so its member can be read in
  // place.
  EXPECT_EQ(static_cast<Probe&>(*ReadOne("color", {0.1, 0.2, 0.3})).color, Color(0.1f, 0.2f, 0.3f, 1));
  EXPECT_EQ(static_cast<Probe&>(*ReadOne("mood", "Sleepy")).mood, Mood::Sleepy);
  // Other members keep their defaults.
  EXPECT_EQ(probe.i, 3);
  EXPECT_EQ(probe.s, "default");
}

TEST_F(ComponentRegistryTest, WrongTypesNameTheFieldAndWhatWasFound) {
  struct Case {
    std::string field;
    json input;
    std::string problem;
  };
  // The numbers lie just past a limit or far beyond it: a float ends near 3.4e38, so -3.5e38
  // fails, and 3000000000 exceeds the int maximum of 2147483647. For lists the message also gives
  // the index of the bad element, counted from 0.
  const std::vector<Case> cases = {
      {"f", "fast", "expected a number, found the string \"fast\""},
      {"d", nullptr, "expected a number, found null"},
      // Beyond a float: infinity for the game, undefined behaviour for the conversion.
      {"f", 1e300, "the number 1e+300 is out of range"},
      {"f", -3.5e38, "out of range"},
      {"v2", {0, 1e39}, "the number 1e+39 is out of range"},
      {"color", {1, 1, 1e300}, "out of range"},
      {"i", 1.5, "expected a whole number, found the number 1.5"},
      {"i", 3000000000LL, "out of range"},
      {"small", 256, "out of range"},
      {"small", -1, "out of range"},
      {"b", 1, "expected true or false, found the number 1"},
      {"s", {"a"}, "expected a string, found the array [\"a\"]"},
      {"v2", {1, 2, 3}, "expected [x, y], found the array [1,2,3]"},
      {"v3", {1}, "expected [x, y, z] or [x, y], found the array [1]"},
      {"v3", {1, "2", 3}, "expected [x, y, z] or [x, y]"},
      {"color", json::object(), "expected [r, g, b, a] or [r, g, b], found an object"},
      {"mood", "Furious",
       "unknown value \"Furious\" (expected one of \"Calm\", \"Angry\", \"Sleepy\" or a number)"},
      {"mood", true, "expected a whole number, found true"},
      {"rawMood", "Angry", "expected a whole number"},
      {"ints", 4, "expected an array, found the number 4"},
      {"ints", {1, 2, "x"}, "element 2: expected a whole number, found the string \"x\""},
      {"points", {{1, 2}, {3}}, "element 1: expected [x, y]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field + " = " + c.input.dump());
    try {
      ReadOne(c.field, c.input);
      // Reached only if the read did not throw, so a bad value that is silently accepted fails the
      // test.
      ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
      EXPECT_EQ(e.file(), "Test.json");
      EXPECT_EQ(e.objectPath(), "Root/Thing");
      EXPECT_EQ(e.field(), "Probe." + c.field);
      // The expected text may be just a part of the message, which lets some cases give only "out
      // of range".
      EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.problem();
      EXPECT_NE(std::string(e.what()).find("Probe." + c.field), std::string::npos) << e.what();
    }
  }
}

TEST_F(ComponentRegistryTest, ReferencesNeedAPlaceToWaitForTheirTarget) {
  // A registry of its own, since the fixture's knows only Probe and this test needs Link.
  ComponentRegistry registry;
  datatest::RegisterTestTypes(registry);
  auto link = registry.Create("Link");
  const FieldInfo* target = link->type()->FindField("target");
  // This reader has no list for pending references, so even a well-formed reference must be
  // refused.
  FieldReader nowhere("Test.json", "A", "Link.target");
  EXPECT_THROW(target->read(*link, {{"ref", "B"}}, nowhere), DataError);

  std::vector<PendingReference> waiting;
  // With a list and an owner, reading only records the path and who wants it. Nothing called "B/C"
  // exists here, and no error is raised at this point.
  FieldReader reader("Test.json", "A", "Link.target", &waiting, link.get());
  target->read(*link, {{"ref", "B/C"}}, reader);
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_EQ(waiting[0].path, "B/C");
  EXPECT_EQ(waiting[0].owner, link.get());

  // In order: a bare string, an object without "ref", a path that is not a string, and a component
  // name on a reference to an object.
  const std::vector<json> bad = {"B", {{"path", "B"}}, {{"ref", 3}}, {{"ref", "B"}, {"component", "Health"}}};
  for (const json& value : bad) {
    SCOPED_TRACE(value.dump());
    EXPECT_THROW(target->read(*link, value, reader), DataError);
  }
  // A component reference may name the component's type; an object reference may not.
  FieldReader healthReader("Test.json", "A", "Link.health", &waiting, link.get());
  EXPECT_NO_THROW(
      link->type()->FindField("health")->read(*link, {{"ref", "B"}, {"component", "Health"}}, healthReader));
}

TEST_F(ComponentRegistryTest, BaseClassFieldsReachDerivedTypes) {
  registry_.Add<Runner>("Runner");
  // Add returns the builder after Reflect has run, so more fields can be chained on. Here the same
  // member is registered a second time under another name, giving two fields in total.
  registry_.Add<Crawler>("Crawler").Field("extra", &Crawler::speed);
  const ComponentType* runner = registry_.Find("Runner");
  ASSERT_EQ(runner->fields.size(), 2u);
  EXPECT_EQ(runner->fields[0].name, "speed");
  EXPECT_EQ(runner->fields[1].name, "stamina");
  const ComponentType* crawler = registry_.Find("Crawler");
  ASSERT_EQ(crawler->fields.size(), 2u);
  EXPECT_NE(crawler->FindField("speed"), nullptr);
  EXPECT_NE(crawler->FindField("extra"), nullptr);
}

TEST_F(ComponentRegistryTest, RegistrationMistakesAreCaughtAtStartUp) {
  EXPECT_THROW(registry_.Add<Probe>("Probe"), std::logic_error);
  // The inherited Reflect has already added "speed", so adding it again is a duplicate.
  EXPECT_THROW(registry_.Add<Crawler>("Crawler").Field("speed", &Crawler::speed), std::logic_error);
  // "enabled" can't be a field name because WriteComponent uses that key for the component's own
  // enabled state.
  EXPECT_THROW(registry_.Add<Runner>("Runner2").Field("enabled", &Runner::stamina), std::logic_error);
}

TEST_F(ComponentRegistryTest, WriteComponentGivesTheSceneFormat) {
  auto c = ReadOne("i", 8);
  const json out = WriteComponent(*c);
  EXPECT_EQ(out["type"], "Probe");
  EXPECT_EQ(out["enabled"], true);
  EXPECT_EQ(out["i"], 8);
  EXPECT_EQ(out["mood"], "Calm");
  // The two extra keys are "type" and "enabled". Probe has 15 fields, so 17 keys are expected; a
  // field that overwrote another key would make the count too small.
  EXPECT_EQ(out.size(), 2 + registry_.Find("Probe")->fields.size());
}

}  // namespace
}  // namespace kw
