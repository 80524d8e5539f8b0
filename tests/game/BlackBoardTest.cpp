/*
 * Checks a key-value store that hands values back by the type asked for. A key that was not set
 * reads as that type's default, a plain value as the copy taken when it was stored, a callable as
 * its std::function type, and a pointer to a scene object or component as nullptr once the object
 * is destroyed. Asking for a type that the stored value does not fit throws BlackBoardTypeError.
 * Each test builds its own board; those that store components or objects also build a world,
 * because the world creates and destroys them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "game/Utilities/BlackBoard.h"

namespace {

// Two sibling behaviours with nothing in them but their types, so that reading one as the other
// can be told from reading it as itself or as their base.
class Marker : public kw::Behaviour {};
class OtherMarker : public kw::Behaviour {};

TEST(BlackBoardTest, KeysNeverSetReadAsDefaults) {
  BlackBoard board;
  EXPECT_EQ(board.GetValue<float>("speed"), 0.0f);
  EXPECT_EQ(board.GetValue<int>("count"), 0);
  EXPECT_FALSE(board.GetValue<bool>("isMoving"));
  EXPECT_EQ(board.GetValue<kw::Vec2>("direction"), kw::Vec2(0, 0));
  EXPECT_EQ(board.GetValue<Marker*>("marker"), nullptr);
  EXPECT_EQ(board.GetValue<kw::SceneObject*>("target"), nullptr);
  EXPECT_EQ(board.GetValue<kw::Transform*>("home"), nullptr);
  // An empty std::function converts to false, so the default can be checked without calling it,
  // which would throw.
  EXPECT_FALSE(board.GetValue<std::function<void()>>("StopMove"));
  EXPECT_FALSE(board.GetValue<std::function<void(bool)>>("SetAttack"));
  EXPECT_FALSE((board.GetValue<std::function<void(kw::Vec2, float)>>("MoveToDestination")));
  // The reads above must not have created the key they asked for.
  EXPECT_FALSE(board.HasValue("speed"));
}

TEST(BlackBoardTest, PlainValuesAreCopiesTakenWhenSet) {
  BlackBoard board;
  float speed = 2.5f;
  kw::Vec2 direction(1, -1);
  board.SetValue("speed", speed);
  board.SetValue("direction", direction);
  board.SetValue("isMoving", true);
  board.SetValue("count", 3);
  // Both locals change after they were stored; a board that kept references would read 9 below.
  speed = 9;
  direction.x = 9;
  EXPECT_EQ(board.GetValue<float>("speed"), 2.5f);
  EXPECT_EQ(board.GetValue<kw::Vec2>("direction"), kw::Vec2(1, -1));
  EXPECT_TRUE(board.GetValue<bool>("isMoving"));
  EXPECT_EQ(board.GetValue<int>("count"), 3);

  board.SetValue("speed", 4.0f);  // replaces
  EXPECT_EQ(board.GetValue<float>("speed"), 4.0f);
}

TEST(BlackBoardTest, CallablesReadBackAsTheirFunctionType) {
  BlackBoard board;
  std::vector<std::string> calls;
  board.SetValue("StopMove", [&] { calls.push_back("stop"); });
  board.SetValue("SetAttack",
                 std::function<void(bool)>([&](bool on) { calls.push_back(on ? "on" : "off"); }));
  board.SetValue("MoveToDestination",
                 [&](kw::Vec2 to, float speed) { calls.push_back(std::to_string(to.x + speed)); });

  board.GetValue<std::function<void()>>("StopMove")();
  board.GetValue<std::function<void(bool)>>("SetAttack")(true);
  // The lambda adds to.x and speed, 1 + 2, which is the 3.0f expected in the list below.
  board.GetValue<std::function<void(kw::Vec2, float)>>("MoveToDestination")(kw::Vec2(1, 0), 2.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"stop", "on", std::to_string(3.0f)}));
}

TEST(BlackBoardTest, ReferencesAreSharedAndReadAsGoneOnceDestroyed) {
  kw::ComponentRegistry registry;
  kw::World world({&registry, {}, 0});
  kw::SceneObject& enemy = world.CreateObject("Enemy");
  Marker& marker = enemy.AddComponent<Marker>();
  BlackBoard board;
  board.SetValue("marker", &marker);
  board.SetValue("self", &enemy);
  board.SetValue("home", &enemy.transform());
  board.SetValue("nothing", nullptr);

  EXPECT_EQ(board.GetValue<Marker*>("marker"), &marker);
  EXPECT_EQ(board.GetValue<kw::Behaviour*>("marker"), &marker);  // a base class reads too
  EXPECT_EQ(board.GetValue<kw::SceneObject*>("self"), &enemy);
  EXPECT_EQ(board.GetValue<kw::Transform*>("home"), &enemy.transform());
  // The board holds the object itself and not a snapshot, so a move made after SetValue shows
  // through it.
  enemy.transform().SetPosition(kw::Vec3(4, 5, 0));
  EXPECT_EQ(board.GetValue<kw::Transform*>("home")->position(), kw::Vec3(4, 5, 0));
  EXPECT_EQ(board.GetValue<Marker*>("nothing"), nullptr);

  world.Destroy(enemy);
  // No frame runs after Destroy and the board is not touched, so the stored references must read
  // as null at once.
  EXPECT_EQ(board.GetValue<Marker*>("marker"), nullptr);
  EXPECT_EQ(board.GetValue<kw::SceneObject*>("self"), nullptr);
  EXPECT_EQ(board.GetValue<kw::Transform*>("home"), nullptr);
}

TEST(BlackBoardTest, ReadingAnotherTypeThrows) {
  kw::ComponentRegistry registry;
  kw::World world({&registry, {}, 0});
  kw::SceneObject& enemy = world.CreateObject("Enemy");
  BlackBoard board;
  board.SetValue("speed", 1.5f);
  board.SetValue("marker", &enemy.AddComponent<Marker>());
  board.SetValue("nothing", nullptr);
  board.SetValue("StopMove", [] {});

  // Numbers are not converted: 1.5f is neither cut to 1 nor read as true.
  EXPECT_THROW(board.GetValue<int>("speed"), BlackBoardTypeError);
  EXPECT_THROW(board.GetValue<bool>("speed"), BlackBoardTypeError);
  EXPECT_THROW(board.GetValue<Marker*>("speed"), BlackBoardTypeError);
  EXPECT_THROW(board.GetValue<OtherMarker*>("marker"), BlackBoardTypeError);
  EXPECT_THROW(board.GetValue<float>("marker"), BlackBoardTypeError);
  // A stored nullptr reads as a null pointer, but it is still a value and does not fall back to
  // the float default.
  EXPECT_THROW(board.GetValue<float>("nothing"), BlackBoardTypeError);
  EXPECT_THROW(board.GetValue<std::function<void(bool)>>("StopMove"), BlackBoardTypeError);
  EXPECT_EQ(board.GetValue<float>("speed"), 1.5f);  // a failed read changes nothing
}

}  // namespace
