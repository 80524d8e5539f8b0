/*
 * Exercises an event bus that calls listeners by event name, in the order they were added. Tests
 * add plain or scene-bound listeners, fire with EnterTrigger and read the names gathered in the
 * shared calls list. The first listener added under a name fixes its form, meaning whether it
 * takes an argument and of which type; a call in another form throws EventFormError until Clear
 * drops the record. Listeners tied to a scene object fall silent once that object is destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "game/ObserverManager.h"

namespace {

using Calls = std::vector<std::string>;

// A plain (non-scene) listener that records its name on every call.
struct Ear {
  // Points to the test's list, so a copied Ear still writes to the same place.
  Calls* calls;
  std::string name;
  void Hear() { calls->push_back(name); }
  void HearNumber(int n) { calls->push_back(name + std::to_string(n)); }
};

// The bus of a world of its own: every test starts with no listeners.
class ObserverManagerTest : public testing::Test {
 protected:
  kw::ComponentRegistry registry;
  kw::World world{{.registry = &registry}};
  // Has to follow world: the bus belongs to a world, and instance() is expected to give the one of
  // the world just built.
  ObserverManager& bus = ObserverManager::instance();
  Calls calls;
  Ear a{&calls, "a"}, b{&calls, "b"}, c{&calls, "c"};
};

TEST_F(ObserverManagerTest, CallsEachOccurrenceInOrderAndRemovesTheLastOne) {
  bus.AddEventListener("PlayerDied", &a, &Ear::Hear);
  bus.AddEventListener("PlayerDied", &b, &Ear::Hear);
  bus.AddEventListener("PlayerDied", &a, &Ear::Hear);
  bus.EnterTrigger("PlayerDied");
  EXPECT_EQ(calls, (Calls{"a", "b", "a"}));

  calls.clear();
  // The chain is a, b, a and the last match goes, leaving a, b. Taking the first match would leave
  // b, a.
  bus.RemoveEventListener("PlayerDied", &a, &Ear::Hear);
  bus.RemoveEventListener("PlayerDied", &c, &Ear::Hear);  // never added
  bus.EnterTrigger("PlayerDied");
  EXPECT_EQ(calls, (Calls{"a", "b"}));

  calls.clear();
  bus.RemoveEventListener("PlayerDied", &a, &Ear::Hear);
  bus.RemoveEventListener("PlayerDied", &b, &Ear::Hear);
  bus.EnterTrigger("PlayerDied");  // the record stays, with an empty chain
  EXPECT_TRUE(calls.empty());
  // The emptied record still remembers that its form has no argument, so firing with a number
  // throws instead of being ignored.
  EXPECT_THROW(bus.EnterTrigger("PlayerDied", 1), EventFormError);
}

TEST_F(ObserverManagerTest, ListenersAreEqualByTargetAndOperation) {
  bus.AddEventListener("E", &a, &Ear::Hear);
  bus.AddEventListener("E", &b, &Ear::Hear);
  Ear twin = a;  // same contents, another target
  // A comparison by contents would remove a here and leave b alone in the chain.
  bus.RemoveEventListener("E", &twin, &Ear::Hear);
  bus.EnterTrigger("E");
  EXPECT_EQ(calls, (Calls{"a", "b"}));
}

TEST_F(ObserverManagerTest, ArgumentFormPassesTheValueToEveryListener) {
  bus.AddEventListener("Count", &a, &Ear::HearNumber);
  bus.AddEventListener("Count", &b, &Ear::HearNumber);
  bus.EnterTrigger("Count", 7);
  bus.RemoveEventListener("Count", &a, &Ear::HearNumber);
  bus.EnterTrigger("Count", 8);
  EXPECT_EQ(calls, (Calls{"a7", "b7", "b8"}));
}

TEST_F(ObserverManagerTest, NamesWithoutRecordDoNothingAndFixNoForm) {
  // These calls mix both forms under one unknown name. They must neither throw nor leave a record
  // behind, or the add further down would be refused.
  bus.EnterTrigger("ExecuteBlock");
  bus.EnterTrigger("ExecuteBlock", 3);
  bus.RemoveEventListener("ExecuteBlock", &a, &Ear::HearNumber);
  bus.RemoveEventListener("executeblock", &a, &Ear::Hear);
  EXPECT_TRUE(calls.empty());

  bus.AddEventListener("ExecuteBlock", &a, &Ear::Hear);  // the form is still free
  bus.EnterTrigger("executeblock");                      // names are case-sensitive
  bus.EnterTrigger("ExecuteBlock");
  EXPECT_EQ(calls, (Calls{"a"}));
}

TEST_F(ObserverManagerTest, ClearDropsRecordsAndListeners) {
  bus.AddEventListener("E", &a, &Ear::Hear);
  bus.Clear();
  bus.EnterTrigger("E");
  EXPECT_TRUE(calls.empty());

  bus.AddEventListener("E", &b, &Ear::HearNumber);  // a fresh record, in another form
  bus.EnterTrigger("E", 1);
  EXPECT_EQ(calls, (Calls{"b1"}));
}

TEST_F(ObserverManagerTest, ChangesDuringAFiringTakeEffectNextFiring) {
  struct Changer {
    Ear* added;
    Ear* removed;
    Calls* calls;
    bool changed = false;
    void Hear() {
      calls->push_back("changer");
      // Changes the chain on the first call only, so the second firing shows the result without
      // adding b twice.
      if (changed) return;
      changed = true;
      ObserverManager::instance().AddEventListener("E", added, &Ear::Hear);
      ObserverManager::instance().RemoveEventListener("E", removed, &Ear::Hear);
    }
  } changer{&b, &c, &calls};
  bus.AddEventListener("E", &changer, &Changer::Hear);
  bus.AddEventListener("E", &c, &Ear::Hear);

  bus.EnterTrigger("E");
  // c is still called though it was removed before its turn, and b is not called though it was
  // added: a firing works through the chain as it stood at the start.
  EXPECT_EQ(calls, (Calls{"changer", "c"}));
  calls.clear();
  bus.EnterTrigger("E");
  EXPECT_EQ(calls, (Calls{"changer", "b"}));
}

TEST_F(ObserverManagerTest, WrongFormThrowsAndChangesNothing) {
  bus.AddEventListener("UseBurningItem", &a, &Ear::Hear);
  bus.AddEventListener("Count", &b, &Ear::HearNumber);

  // A refused call must leave the chains as they were, which the two firings at the end confirm by
  // reaching a and b once each.
  EXPECT_THROW(bus.EnterTrigger("UseBurningItem", 1), EventFormError);
  EXPECT_THROW(bus.AddEventListener("UseBurningItem", &c, &Ear::HearNumber), EventFormError);
  EXPECT_THROW(bus.RemoveEventListener("UseBurningItem", &a, &Ear::HearNumber), EventFormError);
  EXPECT_THROW(bus.EnterTrigger("Count"), EventFormError);
  // The argument's type is part of the form, so a string is refused where an int was fixed.
  EXPECT_THROW(bus.EnterTrigger("Count", std::string("1")), EventFormError);
  EXPECT_THROW(bus.AddEventListener("Count", &c, &Ear::Hear), EventFormError);
  EXPECT_TRUE(calls.empty());

  bus.EnterTrigger("UseBurningItem");
  bus.EnterTrigger("Count", 2);
  EXPECT_EQ(calls, (Calls{"a", "b2"}));
}

// A scene behaviour that listens from its creation step.
class DeathListener : public kw::Behaviour {
 public:
  DeathListener(Calls* calls, std::string name) : calls_(calls), name_(std::move(name)) {}
  void Awake() override {
    // No matching removal is written here; the bus is expected to stop calling this listener once
    // its object is destroyed.
    ObserverManager::instance().AddEventListener("PlayerDied", this, &DeathListener::Heard);
  }
  void Heard() { calls_->push_back(name_); }

 private:
  Calls* calls_;
  std::string name_;
};

TEST_F(ObserverManagerTest, ListenersOfDestroyedOwnersAreNeverCalled) {
  kw::SceneObject& doomed = world.CreateObject("Doomed");
  // Awake runs as part of adding the component, so both behaviours are listening before the
  // callable is bound and no frame is needed first.
  doomed.AddComponent<DeathListener>(&calls, "doomed");
  world.CreateObject("Survivor").AddComponent<DeathListener>(&calls, "survivor");
  bus.AddEventListener("PlayerDied", EventListener<>::Bind(doomed, [&] { calls.push_back("bound"); }));

  bus.EnterTrigger("PlayerDied");
  EXPECT_EQ(calls, (Calls{"doomed", "survivor", "bound"}));

  calls.clear();
  world.Destroy(doomed);
  bus.EnterTrigger("PlayerDied");  // gone from the call on, before it is freed
  world.Frame(0.02f);
  bus.EnterTrigger("PlayerDied");
  // One entry comes from the firing before the frame and one from the firing after it. The bound
  // callable is gone too, because doomed was its owner.
  EXPECT_EQ(calls, (Calls{"survivor", "survivor"}));
}

TEST_F(ObserverManagerTest, BoundCallableEqualsOnlyItsCopies) {
  kw::SceneObject& owner = world.CreateObject("Owner");
  // Both listeners share one owner, so the owner alone cannot tell them apart. The test keeps each
  // one in a variable because binding the same lambda again would give a listener that equals
  // neither.
  const auto first =
      EventListener<int>::Bind(owner, [&](int n) { calls.push_back("first" + std::to_string(n)); });
  const auto second =
      EventListener<int>::Bind(owner, [&](int n) { calls.push_back("second" + std::to_string(n)); });
  bus.AddEventListener("Count", first);
  bus.AddEventListener("Count", second);
  bus.RemoveEventListener("Count", first);
  bus.EnterTrigger("Count", 4);
  EXPECT_EQ(calls, (Calls{"second4"}));
}

}  // namespace
