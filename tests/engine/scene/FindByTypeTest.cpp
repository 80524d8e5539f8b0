// Finding components by type reads the world's lists by type: these tests hold the lists to
// what a walk of the scene finds (active objects, alive components, hierarchy order) through
// activation, destruction, re-parenting and changes made while a list is visited.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"

namespace {

// Marker derives from Component directly and so stays out of the Behaviour lists, while the other
// three are in them. Derived adds a second level, to show that a component is listed under each of
// its bases.
class Marker : public kw::Component {};
class Base : public kw::Behaviour {};
class Derived : public Base {};
class Other : public kw::Behaviour {};

// What finding by type has to see: a walk of every object, in hierarchy order.
template <class T>
std::vector<T*> Walked(const kw::World& world) {
  std::vector<T*> out;
  world.ForEachObject([&](kw::SceneObject& o) {
    // The walk does its own filtering, because an object that is switched off or waiting to be
    // freed can still be in the hierarchy.
    if (!o.activeInHierarchy() || o.destroyed()) return;
    // The cast accepts derived types, as the lists do, and the alive test drops components that
    // were destroyed but are still held until the end of the frame.
    for (const auto& c : o.components())
      if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) out.push_back(t);
  });
  return out;
}

// Gives one name per component, not per object, so an object with two matches appears twice.
template <class T>
std::vector<std::string> Names(const std::vector<T*>& found) {
  std::vector<std::string> names;
  for (const T* t : found) names.push_back(t->gameObject().name());
  return names;
}

using Strings = std::vector<std::string>;

class FindByTypeTest : public ::testing::Test {
 protected:
  kw::SceneObject& Make(const std::string& name, kw::SceneObject* parent = nullptr) {
    return world.CreateObject(name, parent ? &parent->transform() : nullptr);
  }
  template <class T>
  Strings Found() {
    return Names(world.FindObjectsOfType<T>());
  }

  // Declared before the world, which keeps a pointer to it: members are destroyed in reverse
  // order, so the registry outlives the world.
  kw::ComponentRegistry registry;
  kw::World world{{.registry = &registry}};
};

TEST_F(FindByTypeTest, ListsFollowActivationDestructionAndTheHierarchyOrder) {
  kw::SceneObject& a = Make("A");
  a.AddComponent<Marker>();
  kw::SceneObject& b = Make("B");
  b.AddComponent<Base>();
  kw::SceneObject& b1 = Make("B1", &b);
  b1.AddComponent<Derived>();
  b1.AddComponent<Marker>();
  kw::SceneObject& c = Make("C");
  c.AddComponent<Other>();
  auto& cMarker = c.AddComponent<Marker>();

  EXPECT_EQ(Found<Marker>(), (Strings{"A", "B1", "C"}));
  EXPECT_EQ(Found<Base>(), (Strings{"B", "B1"}));  // a derived type is in its bases' lists
  // A is missing because a Marker is no Behaviour; C is here through its Other.
  EXPECT_EQ(Found<kw::Behaviour>(), (Strings{"B", "B1", "C"}));

  b.SetActive(false);  // the child goes with its parent
  EXPECT_EQ(Found<Marker>(), (Strings{"A", "C"}));
  EXPECT_EQ(world.FindObjectOfType<Base>(), nullptr);
  b.SetActive(true);  // back in its place, not at the end
  EXPECT_EQ(Found<Marker>(), (Strings{"A", "B1", "C"}));
  EXPECT_EQ(world.FindObjectOfType<Derived>(), b1.GetComponent<Derived>());

  a.GetComponent<Marker>()->SetEnabled(false);  // a disabled component is still found
  EXPECT_EQ(Found<Marker>(), (Strings{"A", "B1", "C"}));

  c.RemoveComponent(cMarker);  // gone at once, freed at the end of the frame
  world.Destroy(a);
  EXPECT_EQ(Found<Marker>(), (Strings{"B1"}));
  // The frame frees what was destroyed, and the list has to read the same before and after that.
  world.Frame(0.02);
  EXPECT_EQ(Found<Marker>(), (Strings{"B1"}));
  // C lost only its Marker, so its Other keeps it in this list.
  EXPECT_EQ(Found<kw::Behaviour>(), (Strings{"B", "B1", "C"}));
}

TEST_F(FindByTypeTest, ReparentingAndSiblingOrderReorderTheLists) {
  kw::SceneObject& x = Make("X");
  kw::SceneObject& y = Make("Y");
  kw::SceneObject& z = Make("Z");
  kw::SceneObject& off = Make("Off");
  off.SetActive(false);
  for (kw::SceneObject* o : {&x, &y, &z}) o->AddComponent<Marker>();
  EXPECT_EQ(Found<Marker>(), (Strings{"X", "Y", "Z"}));

  x.transform().SetParent(&z.transform());
  // A parent comes before its children and a subtree before the next sibling, so X moves behind Z
  // although it was created first.
  EXPECT_EQ(Found<Marker>(), (Strings{"Y", "Z", "X"}));
  // X moves forward along with its parent.
  z.transform().SetSiblingIndex(0);
  EXPECT_EQ(Found<Marker>(), (Strings{"Z", "X", "Y"}));
  EXPECT_EQ(world.FindObjectOfType<Marker>(), z.GetComponent<Marker>());

  y.transform().SetParent(&off.transform());  // under an inactive parent: not found
  EXPECT_EQ(Found<Marker>(), (Strings{"Z", "X"}));
  kw::SceneObject& w = Make("W");
  w.AddComponent<Marker>();
  world.DontDestroyOnLoad(z);  // the kept scene comes last
  EXPECT_EQ(Found<Marker>(), (Strings{"W", "Z", "X"}));
  // Y becomes the last root of the ordinary scene: after W, but still before the kept scene.
  y.transform().SetParent(nullptr);
  EXPECT_EQ(Found<Marker>(), (Strings{"W", "Y", "Z", "X"}));
}

TEST_F(FindByTypeTest, AVisitSkipsWhatLeavesAndLeavesOutWhatJoinsDuringIt) {
  for (const char* name : {"P", "Q", "R"}) Make(name).AddComponent<Marker>();
  kw::SceneObject& q = *world.Find("Q");
  Strings visited;
  world.ForEachObjectOfType<Marker>([&](Marker& m) {
    visited.push_back(m.gameObject().name());
    // The changes are made on the first visit only. A further visit would just be recorded, and
    // then fail the comparison after the loop.
    if (visited.size() > 1) return;
    Make("New").AddComponent<Marker>();  // joins: not visited now
    world.Find("R")->SetActive(false);   // leaves before its turn: skipped
    q.SetActive(false);                  // leaves and comes back: joins again
    q.SetActive(true);
    // Finding inside the visit sees the changes too.
    EXPECT_EQ(Found<Marker>(), (Strings{"P", "Q", "New"}));
  });
  EXPECT_EQ(visited, (Strings{"P"}));
  EXPECT_EQ(Found<Marker>(), (Strings{"P", "Q", "New"}));
}

// Makes one random change per step and then compares the lists with the plain walk, so a list that
// misses an update is caught at the step that broke it.
TEST_F(FindByTypeTest, ListsAgreeWithAWalkOfTheSceneThroughRandomChanges) {
  // The seed is fixed, and the remainder is used instead of a standard distribution, whose results
  // differ between libraries, so a failing step number can be reproduced. pick needs n above zero,
  // which its callers see to.
  std::mt19937 random(20260);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  std::vector<kw::Handle<kw::SceneObject>> objects;
  auto some = [&]() -> kw::SceneObject* {
    // Destroying an object also empties the handles to its children, so dead entries are cleared
    // before each draw and not where the destruction happens.
    std::erase_if(objects, [](const auto& h) { return !h; });
    return objects.empty() ? nullptr : objects[pick(objects.size())].get();
  };
  auto check = [&](int step) {
    SCOPED_TRACE("step " + std::to_string(step));
    ASSERT_EQ(world.FindObjectsOfType<Marker>(), Walked<Marker>(world));
    ASSERT_EQ(world.FindObjectsOfType<Base>(), Walked<Base>(world));
    ASSERT_EQ(world.FindObjectsOfType<kw::Behaviour>(), Walked<kw::Behaviour>(world));
    if (step >= 150) {  // a list first asked for late, after many changes
      const auto derived = Walked<Derived>(world);
      ASSERT_EQ(world.FindObjectOfType<Derived>(), derived.empty() ? nullptr : derived.front());
    }
    if (kw::SceneObject* o = some()) {
      const auto mine = o->GetComponents<Base>();
      Base* first = nullptr;
      // There is no test for activity here: looking on one object also finds components while that
      // object is inactive. The first live match in component order is the expected answer.
      for (const auto& c : o->components())
        if (auto* b = dynamic_cast<Base*>(c.get()); b && c->IsAlive() && !first) first = b;
      ASSERT_EQ(o->GetComponent<Base>(), first);
      ASSERT_EQ(mine.empty() ? nullptr : mine.front(), first);
    }
  };
  for (int step = 0; step < 400; ++step) {
    kw::SceneObject* o = some();
    // With no object left, only creation is possible, and the new object becomes a root.
    switch (o ? pick(9) : 0) {
      case 0: {
        kw::SceneObject* parent = pick(3) == 0 ? nullptr : o;
        objects.emplace_back(&Make("O" + std::to_string(step), parent));
        break;
      }
      case 1:
        switch (pick(4)) {
          case 0:
            o->AddComponent<Marker>();
            break;
          case 1:
            o->AddComponent<Base>();
            break;
          case 2:
            o->AddComponent<Derived>();
            break;
          default:
            o->AddComponent<Other>();
            break;
        }
        break;
      case 2:
        o->SetActive(!o->activeSelf());
        break;
      case 3:
        // Destruction takes its subtree along, so it is kept rare: 1/9 * 1/4, or one step in 36 on
        // average.
        if (pick(4) == 0) world.Destroy(*o);
        break;
      case 4:
        // Components destroyed since the last frame may still be in the vector, so the same one
        // can be destroyed twice.
        if (!o->components().empty()) world.Destroy(*o->components()[pick(o->components().size())]);
        break;
      case 5: {
        kw::SceneObject* parent = some();
        // Only the object itself is ruled out as a parent. One of its descendants can be drawn
        // too, so SetParent also meets requests that would close a loop.
        o->transform().SetParent(parent == o || pick(4) == 0 ? nullptr : &parent->transform());
        break;
      }
      case 6:
        // The index runs from 0 to 3 and can lie past the last sibling.
        o->transform().SetSiblingIndex(pick(4));
        break;
      case 7:
        if (!o->components().empty()) {
          kw::Component& c = *o->components()[pick(o->components().size())];
          c.SetEnabled(!c.enabled());
        }
        break;
      default:
        // Frames come at random, so several changes often pile up before destroyed things are
        // freed.
        world.Frame(0.02);
        break;
    }
    check(step);
    // A fatal assertion inside the lambda leaves only the lambda, so the loop has to be stopped
    // here.
    if (HasFatalFailure()) return;
  }
}

TEST(FindSystemTest, ASystemAddedAfterALookupThatFoundNoneIsFound) {
  struct Counter : kw::System {};
  struct Clock : kw::System {};
  kw::ComponentRegistry registry;
  kw::World world({.registry = &registry});
  EXPECT_EQ(world.GetSystem<Counter>(), nullptr);
  auto& clock = world.AddSystem<Clock>();
  // Asked again after an unrelated system was added: neither this miss nor the one before may be
  // remembered once a Counter exists.
  EXPECT_EQ(world.GetSystem<Counter>(), nullptr);
  auto& counter = world.AddSystem<Counter>();
  EXPECT_EQ(world.GetSystem<Counter>(), &counter);
  EXPECT_EQ(world.GetSystem<Clock>(), &clock);
  EXPECT_EQ(world.GetSystem<kw::System>(), &clock);  // the first that is one
}

}  // namespace
