/*
 * Checks how JSON templates and scenes become trees of objects with their components, using
 * fixture files on disk. The fixture's helpers load a resource and hand it to an ObjectBuilder,
 * and the tests then walk the finished tree by path. References are a main concern: a file may
 * name an object before it is built, so they are resolved afterwards, inside the file that wrote
 * them. The last tests go through the World, which adds what the builder leaves out, such as
 * calling Awake and turning errors into log lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/DataError.h"
#include "engine/data/ObjectBuilder.h"
#include "engine/scene/World.h"
#include "tests/engine/data/DataTestTypes.h"

namespace kw {
namespace {

using datatest::Health;
using datatest::Link;
using nlohmann::json;

// Lets the fixture register the types inside its initialiser list, so that the registry is filled
// before the world receives the pointer to it.
const ComponentRegistry* Registered(ComponentRegistry& registry) {
  datatest::RegisterTestTypes(registry);
  return &registry;
}

// Lists only direct children, in their order in the tree, so a comparison checks the order too.
std::vector<std::string> ChildNames(const SceneObject& o) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < o.transform().childCount(); ++i)
    names.push_back(o.transform().GetChild(i)->gameObject().name());
  return names;
}

// The object at a path below `root` ("" for root itself), or nullptr.
SceneObject* At(SceneObject& root, std::string_view path) {
  if (path.empty()) return &root;
  Transform* t = root.transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

class ObjectBuilderTest : public testing::Test {
 protected:
  // The world gets a pointer to the registry, not a registry of its own, so registry_ has to
  // outlive world_.
  ObjectBuilderTest() : world_({Registered(registry_), {datatest::kFixtures}, 0}) {}

  // The caller owns the tree; it is not part of the world, and nothing in it has been woken.
  std::unique_ptr<SceneObject> BuildTemplate(const std::string& path) {
    return ObjectBuilder(world_).BuildTemplate(*world_.resources().RequireTemplate(path));
  }
  std::vector<std::unique_ptr<SceneObject>> BuildScene(const std::string& path) {
    // Resources are named without the extension, while the name passed on for error messages has
    // it.
    return ObjectBuilder(world_).BuildScene(*world_.resources().RequireJson(path), path + ".json");
  }

  // Must be declared before world_: members are built in this order and destroyed in reverse, and
  // the world's constructor already uses the registry.
  ComponentRegistry registry_;
  World world_;
};

TEST_F(ObjectBuilderTest, TemplateBuildsItsTreeWithoutBringingItToLife) {
  auto tree = BuildTemplate("Prefabs/Tree");
  EXPECT_EQ(tree->name(), "Tree");  // a template's root is named after the template
  EXPECT_EQ(tree->tag(), "Enemy");
  EXPECT_EQ(tree->layer(), 10);
  EXPECT_EQ(tree->transform().localPosition(), Vec3(1, 2, 0));
  EXPECT_EQ(tree->transform().localEulerAngles(), Vec3(0, 0, 90));
  EXPECT_EQ(tree->transform().localScale(), Vec3(2, 2, 1));
  EXPECT_EQ(ChildNames(*tree), (std::vector<std::string>{"Trunk", "Crown"}));

  ASSERT_EQ(tree->components().size(), 2u);
  EXPECT_NE(tree->GetComponent<Link>(), nullptr);
  const Health* rootHealth = tree->GetComponent<Health>();
  ASSERT_NE(rootHealth, nullptr);
  EXPECT_EQ(rootHealth->hp, 5);
  EXPECT_EQ(rootHealth->maxHp, 10);  // not named in the file: keeps its default

  SceneObject* trunk = At(*tree, "Trunk");
  ASSERT_NE(trunk, nullptr);
  EXPECT_EQ(trunk->layer(), 9);
  EXPECT_EQ(trunk->tag(), "Untagged");
  const auto healths = trunk->GetComponents<Health>();
  // Has to stop the test on failure, because the lines below index both entries.
  ASSERT_EQ(healths.size(), 2u);
  EXPECT_EQ(healths[0]->maxHp, 20);
  EXPECT_TRUE(healths[0]->enabled());
  EXPECT_EQ(healths[1]->hp, 1);
  EXPECT_FALSE(healths[1]->enabled());
  // Every registered field is written, including maxHp, which still has its default of 10.
  EXPECT_EQ(WriteComponent(*healths[1]),
            (json{{"type", "Health"}, {"enabled", false}, {"hp", 1}, {"maxHp", 10}}));

  EXPECT_FALSE(At(*tree, "Crown")->activeSelf());
  // Crown is inactive, yet the path lookup must still pass through it to reach Leaf.
  ASSERT_NE(At(*tree, "Crown/Leaf"), nullptr);
  EXPECT_EQ(At(*tree, "Crown/Leaf")->tag(), "Player");

  // Nothing has run yet: the world brings the tree to life later.
  EXPECT_FALSE(tree->activeInHierarchy());
  for (const Health* h : std::vector<const Health*>{rootHealth, healths[0], healths[1]})
    EXPECT_EQ(h->awakeCalls, 0);
}

TEST_F(ObjectBuilderTest, ReferencesPointIntoTheFinishedTree) {
  auto tree = BuildTemplate("Prefabs/Tree");
  const Link& link = *tree->GetComponent<Link>();
  // Written before the objects they name: resolved once the whole file is built.
  EXPECT_EQ(link.target.get(), At(*tree, "Crown/Leaf"));
  // Trunk has two Health components; a reference that gives only the type means the first.
  EXPECT_EQ(link.health.get(), At(*tree, "Trunk")->GetComponents<Health>()[0]);
  ASSERT_EQ(link.group.size(), 3u);
  EXPECT_EQ(link.group[0].get(), tree.get());
  EXPECT_EQ(link.group[1].get(), At(*tree, "Trunk"));
  // A null in the list keeps its place as an empty handle, so the positions of the other entries
  // don't shift. It is written back as null below.
  EXPECT_FALSE(link.group[2]);

  const ComponentType& type = *link.type();
  // Written paths start with "/" and the root's name, whatever form the file used. A component
  // reference adds the type.
  EXPECT_EQ(type.FindField("target")->write(link), (json{{"ref", "/Tree/Crown/Leaf"}}));
  EXPECT_EQ(type.FindField("health")->write(link), (json{{"ref", "/Tree/Trunk"}, {"component", "Health"}}));
  EXPECT_EQ(type.FindField("group")->write(link),
            (json{{{"ref", "/Tree"}}, {{"ref", "/Tree/Trunk"}}, nullptr}));
}

// An instance starts as a copy of the template's tree. Overrides then change single values in it,
// and extra components and children are appended after the template's own.
TEST_F(ObjectBuilderTest, TemplateInstanceTakesOverridesAndExtras) {
  auto house = BuildTemplate("Prefabs/House");
  EXPECT_EQ(house->name(), "Cabin");  // a name in the file wins over the template's
  EXPECT_EQ(ChildNames(*house), (std::vector<std::string>{"Garden", "Porch"}));

  SceneObject* garden = At(*house, "Garden");
  ASSERT_NE(garden, nullptr);
  EXPECT_EQ(garden->transform().localPosition(), Vec3(5, 0, 0));
  EXPECT_EQ(garden->tag(), "Untagged");
  EXPECT_EQ(garden->layer(), 10);  // not overridden: the template's
  // Trunk and Crown come from the template; Nest is the instance's extra child and therefore last.
  EXPECT_EQ(ChildNames(*garden), (std::vector<std::string>{"Trunk", "Crown", "Nest"}));
  const auto gardenHealths = garden->GetComponents<Health>();
  ASSERT_EQ(gardenHealths.size(), 2u);
  EXPECT_EQ(gardenHealths[0]->hp, 5);
  EXPECT_EQ(gardenHealths[1]->hp, 99);  // added by the instance

  const auto trunkHealths = At(*garden, "Trunk")->GetComponents<Health>();
  EXPECT_EQ(trunkHealths[0]->maxHp, 20);
  // Not touched by template or override, so it keeps the default from Health.
  EXPECT_EQ(trunkHealths[0]->hp, 10);
  EXPECT_EQ(trunkHealths[1]->hp, 7);  // "Health#1": the second one
  // In the tree built straight from Prefabs/Tree this component is disabled and Crown is inactive;
  // here the overrides switch both on.
  EXPECT_TRUE(trunkHealths[1]->enabled());
  EXPECT_TRUE(At(*garden, "Crown")->activeSelf());
  EXPECT_EQ(At(*garden, "Crown")->layer(), 5);

  // An override's reference is read in the outer file; the template's own ones stay.
  const Link& inner = *garden->GetComponent<Link>();
  EXPECT_EQ(inner.target.get(), At(*house, "Porch"));
  // The template's reference to its Trunk must lead to the trunk inside this instance, not to a
  // path counted from the house.
  EXPECT_EQ(inner.health.get(), trunkHealths[0]);
  ASSERT_EQ(inner.group.size(), 3u);
  // The template's reference to its own root becomes the instance, even though that is now a child
  // of another object.
  EXPECT_EQ(inner.group[0].get(), garden);

  // The outer file reaches into the instance's children.
  const Link& outer = *house->GetComponent<Link>();
  EXPECT_EQ(outer.target.get(), At(*house, "Garden/Crown/Leaf"));
  // Points to the second Health on the trunk, so a reference must be able to pick a component by
  // index as well as by type.
  EXPECT_EQ(outer.health.get(), trunkHealths[1]);
}

TEST_F(ObjectBuilderTest, TemplateMayBeAnInstanceOfAnother) {
  auto tall = BuildTemplate("Prefabs/TallTree");
  // The root takes the name of the outermost template, not that of the template it is based on.
  // The tag below is the same as in Prefabs/Tree, while the scale of 3 replaces its 2.
  EXPECT_EQ(tall->name(), "TallTree");
  EXPECT_EQ(tall->tag(), "Enemy");
  EXPECT_EQ(tall->transform().localScale(), Vec3(3, 3, 1));
  EXPECT_EQ(At(*tall, "Trunk")->GetComponent<Health>()->hp, 40);
  // The inherited reference must work through two levels of templates and end in this tree.
  EXPECT_EQ(tall->GetComponent<Link>()->target.get(), At(*tall, "Crown/Leaf"));
}

TEST_F(ObjectBuilderTest, SceneResolvesReferencesAcrossItsRootsAndInstances) {
  auto roots = BuildScene("Scenes/Forest");
  ASSERT_EQ(roots.size(), 5u);
  std::vector<std::string> names;
  for (const auto& r : roots) names.push_back(r->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Watcher", "Grove", "Tree", "Lamp", "Lamp (2)"}));
  SceneObject& watcher = *roots[0];
  SceneObject& grove = *roots[1];

  const Link& watching = *watcher.GetComponent<Link>();
  // Watcher is the first root and Grove the second, so this can only be resolved once all roots
  // are built.
  EXPECT_EQ(watching.target.get(), At(grove, "Crown/Leaf"));
  EXPECT_EQ(watching.health.get(), At(grove, "Trunk")->GetComponent<Health>());

  const Link& groveLink = *grove.GetComponent<Link>();
  ASSERT_EQ(groveLink.group.size(), 1u);  // the override replaced the whole list
  EXPECT_EQ(groveLink.group[0].get(), &watcher);
  EXPECT_EQ(groveLink.target.get(), At(grove, "Crown/Leaf"));  // the template's own, from its root
  EXPECT_EQ(At(grove, "Trunk")->transform().localPosition(), Vec3(0, 3, 0));
  // The override moved the trunk of Grove only. The third root's trunk stays at the origin, which
  // shows that an instance's override doesn't leak into the template's data or into other
  // instances.
  EXPECT_EQ(At(*roots[2], "Trunk")->transform().localPosition(), Vec3(0, 0, 0));
  EXPECT_EQ(roots[2]->GetComponent<Link>()->target.get(), At(*roots[2], "Crown/Leaf"));

  // "/Watcher" inside a template means the scene it is built into.
  EXPECT_EQ(roots[3]->GetComponent<Link>()->target.get(), &watcher);
  // An override replaces the template's reference even while that one is still waiting.
  EXPECT_EQ(roots[4]->GetComponent<Link>()->target.get(), &grove);
}

TEST_F(ObjectBuilderTest, WorldLoadsAndInstantiatesThroughTheBuilder) {
  ASSERT_TRUE(world_.LoadScene(0));
  SceneObject* grove = world_.Find("Grove");
  ASSERT_NE(grove, nullptr);
  // Loading a scene wakes its objects, and each component must be woken exactly once.
  EXPECT_EQ(grove->GetComponent<Health>()->awakeCalls, 1);

  // Instantiated on its own, "/Watcher" is looked up in the world's scenes.
  SceneObject* lamp = world_.Instantiate("Prefabs/Lamp");
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->GetComponent<Link>()->target.get(), world_.Find("Watcher"));

  // A reference to an object that is gone is written as null.
  const Link& watching = *world_.Find("Watcher")->GetComponent<Link>();
  // Watcher stays alive, so the link taken above remains valid while its target goes away. No
  // update of the world runs in between: the write must see at once that the leaf is gone.
  world_.Destroy(*At(*grove, "Crown/Leaf"));
  EXPECT_TRUE(watching.type()->FindField("target")->write(watching).is_null());
}

TEST_F(ObjectBuilderTest, BadDataNamesTheFileTheObjectAndTheField) {
  // Apart from the resource to build and whether it is a scene, this holds the parts expected in
  // the DataError. The first three must match exactly, while problem may be a part of the text.
  struct Case {
    std::string resource;
    bool scene;
    std::string file, objectPath, field, problem;
  };
  // The file is the one that holds the mistake, not always the one asked for: building
  // Bad/NestedSyntax reports Bad/Syntax.json, and Bad/LoopA reports Bad/LoopB.json, where the
  // circle closes. Object paths in a template leave out its root, so a mistake on the root gives
  // an empty path; in a scene they start with the root's name. An unnamed child has no path of its
  // own and is reported as "children[1]" of its parent. Bad/OverrideRefIsOuter fails because
  // "Trunk" is looked up in the outer file, not inside the instance.
  const std::vector<Case> cases = {
      {"Bad/FieldType", false, "Bad/FieldType.json", "Body", "Health.hp",
       "expected a whole number, found the string \"ten\""},
      {"Bad/UnknownField", false, "Bad/UnknownField.json", "Body", "Health.hq", "Health has no field \"hq\""},
      {"Bad/UnknownComponent", false, "Bad/UnknownComponent.json", "Body", "components[1].type",
       "unknown component type \"Healht\""},
      {"Bad/UnknownLayer", false, "Bad/UnknownLayer.json", "Body", "layer", "unknown layer \"Sky\""},
      {"Bad/UnknownTag", false, "Bad/UnknownTag.json", "Body", "tag", "unknown tag \"Boss\""},
      {"Bad/UnknownKey", false, "Bad/UnknownKey.json", "Body", "postion", "unknown key"},
      {"Bad/NoName", false, "Bad/NoName.json", "", "children[1]", "an object needs a \"name\""},
      {"Bad/DanglingRef", false, "Bad/DanglingRef.json", "Body", "Link.target", "no object \"Body/Arm\""},
      {"Bad/DanglingComponentRef", false, "Bad/DanglingComponentRef.json", "Body", "Link.health",
       "has no component \"Health\""},
      {"Bad/DanglingListRef", false, "Bad/DanglingListRef.json", "", "Link.group",
       "element 1: no object \"Ghost\""},
      {"Bad/MissingTemplate", false, "Bad/MissingTemplate.json", "Nope", "template",
       "no template \"Prefabs/Nope\""},
      {"Bad/LoopA", false, "Bad/LoopB.json", "Back", "template",
       "contains itself (Bad/LoopA -> Bad/LoopB -> Bad/LoopA)"},
      {"Bad/Syntax", false, "Bad/Syntax.json", "", "", "line 3, column 21"},
      {"Bad/NestedSyntax", false, "Bad/Syntax.json", "", "", "line 3, column 21"},
      {"Bad/OverridePath", false, "Bad/OverridePath.json", "Inst", "overrides",
       "template \"Prefabs/Tree\" has no object \"Crown/Branch\""},
      {"Bad/OverrideFieldType", false, "Bad/OverrideFieldType.json", "Inst/Trunk", "Health.hp",
       "expected a whole number, found true"},
      {"Bad/OverrideRefIsOuter", false, "Bad/OverrideRefIsOuter.json", "Inst", "Link.target",
       "no object \"Trunk\""},
      {"Bad/DeepScene", true, "Bad/DeepScene.json", "HUD/Package/Cell (3)", "Health.maxHp",
       "found the number 2.5"},
      {"Bad/SceneNotObjects", true, "Bad/SceneNotObjects.json", "", "lights", "unknown key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resource);
    try {
      if (c.scene)
        BuildScene(c.resource);
      else
        BuildTemplate(c.resource);
      // Reached only if building succeeded, so bad data that goes unnoticed counts as a failure.
      ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
      EXPECT_EQ(e.file(), c.file);
      EXPECT_EQ(e.objectPath(), c.objectPath);
      EXPECT_EQ(e.field(), c.field);
      EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.problem();
    }
  }
}

TEST_F(ObjectBuilderTest, ErrorReachesTheLogAsOneReadableLine) {
  // Has to exist before the call below, because that call writes the line to be captured.
  LogCapture log;
  // The same resource makes the builder throw in the test above; through the world the caller gets
  // a null pointer and the details go to the log.
  EXPECT_EQ(world_.Instantiate("Bad/FieldType"), nullptr);
  EXPECT_TRUE(
      log.Contains(LogLevel::Error,
                   "Bad/FieldType.json: object \"Body\", field \"Health.hp\": expected a whole number, found "
                   "the string \"ten\""));
}

}  // namespace
}  // namespace kw
