/*
 * Plays prefabs built around LightHouseControl in a simulated world, stepping game time by hand
 * and checking position, timers and the animator's "all" value against a move-and-stand schedule.
 * Most lighthouse tests begin with Load, which finds the control the other helpers read through,
 * so those helpers cannot run before it. The pace test goes without the fixture and builds one
 * world per frame rate to compare the paths. The last tests check the frame rate display, read
 * back through a debug overlay, and the state of a navigation prefab.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <string>

#include "engine/EngineComponents.h"
#include "engine/anim/Animator.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Body.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/Entity/GameWorldTest.h"
#include "game/MapAndEvents/LightHouse/LightHouseControl.h"
#include "game/MapAndEvents/LightHouse/crash.h"
#include "game/Utilities/FPS.h"

namespace {

// The lighthouse of its template on a course of two waypoints, (6, 0) and back to (0, 0).
class LightHouseTest : public gametest::GameWorldTest {
 protected:
  // Returns void because ASSERT_NE leaves the function it stands in with a plain return. It has to
  // come first in a test, since `control` is null until it has run.
  void Load(const std::string& course) {
    ASSERT_NE(world.Instantiate(course), nullptr);
    control = world.FindObjectOfType<LightHouseControl>();
    ASSERT_NE(control, nullptr);
  }
  bool still() const { return control->LightHouseStatus.ifStill; }
  int All() { return control->animator->GetInteger("all"); }
  float X() const { return control->transform().position().x; }
  // A body on `layer` thrown at the lighthouse from its right.
  void Throw(int layer) {
    kw::SceneObject* troll = world.Instantiate("Prefabs/Test/Troll");
    troll->SetLayer(layer);
    const kw::Vec3 at = control->transform().position();
    // At 8 units a second the 1.6 units between the two centres take at most 0.2 s, so a wait of
    // 0.3 s is long enough for the hit to have happened.
    troll->transform().SetPosition(at + kw::Vec3(1.6f, 0.4f, 0));
    troll->GetComponent<kw::Body>()->SetVelocity({-8, 0});
  }

  LightHouseControl* control = nullptr;
};

TEST_F(LightHouseTest, MovesThreeSecondsStandsSixAndMovesOnEasingTowardsItsWaypoint) {
  Load("Prefabs/Test/LightHouseCourse");
  StepSeconds(1);
  const float afterOne = X();
  EXPECT_GT(afterOne, 1) << "on its way to (6, 0)";
  EXPECT_EQ(All(), 2);
  StepSeconds(1);
  EXPECT_LT(X() - afterOne, afterOne) << "it slows as it nears the waypoint";
  // The checks sit on either side of the three-second mark: still moving at 2.9 s, standing at 3.1
  // s.
  StepSeconds(0.9f);
  EXPECT_FALSE(still());
  StepSeconds(0.2f);
  ASSERT_TRUE(still());
  EXPECT_EQ(All(), 3);
  const float stoodAt = X();
  // Brings the clock to about 8.9 s, just short of the end of a stand that began near 3 s and
  // lasts six.
  StepSeconds(5.8f);
  EXPECT_TRUE(still());
  EXPECT_FLOAT_EQ(X(), stoodAt) << "it stands";
  EXPECT_EQ(All(), 3);
  // The cap of 50 frames turns a lighthouse that never sets off into a failed check below, not an
  // endless loop.
  int frames = 0;
  while (still() && frames++ < 50) Step();
  // The value 1 lasts a single frame, so the loop has to stop on the very frame the stand ends;
  // one Step later it is 2 again.
  EXPECT_EQ(All(), 1) << "the frame it sets off";
  Step();
  EXPECT_EQ(All(), 2);
  // Two frames have counted by now: the last Step of the loop, which ended the stand, and the one
  // just above.
  EXPECT_NEAR(control->runTime, 2 * kFrame, 1e-4f) << "the frame it set off already counts as moving";
}

// The same course played at 30, 60 and 120 frames a second: the body moves at physics steps,
// so it is at the same place at the same game time. Printed as a table.
TEST(LightHousePaceTest, TheSamePathAtEveryFrameRate) {
  // The first rate is the reference: the rows for 60 and 120 are compared with the row for 30.
  const float rates[] = {30, 60, 120};
  const double at[] = {0.5, 1, 1.5, 2, 2.5};
  std::vector<std::vector<float>> xs;
  // Each rate gets a world of its own, so every run starts at time zero with the lighthouse at its
  // starting place.
  for (const float fps : rates) {
    kw::World world{
        {.registry = &gametest::Registry(), .resourceRoots = {KW_ASSETS_DIR, KW_GENERATED_DIR, KW_FIXTURES_DIR "/game"}}};
    kw::AddEngineSystems(world);
    ASSERT_NE(world.Instantiate("Prefabs/Test/LightHouseCourse"), nullptr);
    auto* control = world.FindObjectOfType<LightHouseControl>();
    std::vector<float>& row = xs.emplace_back();
    // Every sample time is a whole number of frames at each rate, 0.5 s being 15, 30 or 60 of
    // them. The 1e-6 keeps rounding in the summed frame times from adding a frame and shifting the
    // sample.
    for (const double t : at) {
      while (world.time().time < t - 1e-6) world.Frame(1 / fps);
      row.push_back(control->transform().position().x);
    }
  }
  std::string table = "fps  | x at 0.5 s  1 s     1.5 s   2 s     2.5 s\n";
  for (std::size_t r = 0; r < xs.size(); ++r) {
    char line[128];
    std::snprintf(line, sizeof line, "%4.0f |", rates[r]);
    table += line;
    for (const float x : xs[r]) {
      std::snprintf(line, sizeof line, " %7.4f", x);
      table += line;
    }
    table += "\n";
  }
  std::printf("%s", table.c_str());
  for (std::size_t r = 1; r < xs.size(); ++r)
    for (std::size_t i = 0; i < xs[r].size(); ++i)
      EXPECT_NEAR(xs[r][i], xs[0][i], 1e-3f) << rates[r] << " fps at " << at[i] << " s\n" << table;
  // Columns follow `at`: index 2 is 1.5 s, 3 is 2 s and 4 is 2.5 s, so the turn at the waypoint
  // has to come before the last sample.
  EXPECT_GT(xs[0][2], 4) << "it travels towards (6, 0)";
  EXPECT_LT(xs[0][4], xs[0][3]) << "and back towards (0, 0)";
}

TEST_F(LightHouseTest, OnlyABodyOnTheTrollLayerStopsItAndAStopCutsTheNextStageShort) {
  Load("Prefabs/Test/LightHouseCourse");
  StepSeconds(1.5f);
  Throw(0);
  StepSeconds(0.3f);
  EXPECT_FALSE(still()) << "another layer changes nothing";
  StepSeconds(0.2f);
  Throw(AllParameter{}.trollLayer);
  // Stops on the first standing frame, so that `runTime` is read at the moment of the stop and the
  // waits below are measured from it.
  for (int i = 0; i < 15 && !still(); ++i) Step();
  ASSERT_TRUE(still()) << "stopped at once";
  EXPECT_EQ(All(), 2) << "the collision leaves the animator alone";
  const float moved = control->runTime;
  EXPECT_NEAR(moved, 2.0f, 0.25f) << "moving time kept";
  StepSeconds(3);
  Throw(AllParameter{}.trollLayer);  // while it stands: nothing new
  StepSeconds(0.5f);
  // 3 s and 0.5 s since the first hit. Had the second troll restarted the stand, the timer would
  // show less than 0.5 s.
  EXPECT_NEAR(control->stiilTime, 3.5f, 0.03f);
  while (still()) Step();
  // The moving time carries over the stand. With `moved` at 2.1 and a stage of 3 s, 0.9 s are
  // left: this wait ends at 0.8 s, still moving, and the next 0.2 s cross the end.
  StepSeconds(control->dalayTime - moved - 0.1f);
  EXPECT_FALSE(still());
  StepSeconds(0.2f);
  EXPECT_TRUE(still()) << "the stage after a collision lasts only the rest of the three seconds";
}

TEST_F(LightHouseTest, ALoneWaypointIsReachedAndHeadedForAgain) {
  Load("Prefabs/Test/LightHouseLonePoint");
  StepSeconds(3);
  const kw::Vec3 p = control->transform().position();
  EXPECT_LT(glm::length(kw::Vec2(p.x - 2, p.y - 1)), 0.61f);
  // With one waypoint the index after the last is again 0, so arriving must not push it out of
  // range.
  EXPECT_EQ(control->nowPoint, 0);
  StepSeconds(1);
  EXPECT_LT(glm::length(kw::Vec2(control->transform().position()) - kw::Vec2(2, 1)), 0.61f)
      << "it stays by it";
}

TEST_F(LightHouseTest, AWaypointAtAnotherDepthIsNeverReached) {
  Load("Prefabs/Test/LightHouseCourse");
  // Puts the end of the moving stage far beyond the six seconds played, so that no stand
  // interrupts the trip.
  control->dalayTime = 1000;
  // Only the depth differs from the lighthouse's own. A test of x and y alone would count this as
  // an arrival and move `nowPoint` on.
  world.Find("LightHouseCourse/Far")->transform().SetPosition(kw::Vec3(6, 0, 5));
  StepSeconds(6);
  EXPECT_NEAR(X(), 6, 0.1f) << "above it in x and y";
  EXPECT_EQ(control->nowPoint, 0) << "the arrival test measures depth too";
}

class DisplayUtilitiesTest : public gametest::GameWorldTest {};

TEST_F(DisplayUtilitiesTest, FpsAimsAt120AndCountsRealTimeEvenWhileTheGameIsPaused) {
  auto& fps = world.CreateObject("FPS").AddComponent<FPS>();
  EXPECT_EQ(world.time().targetFrameRate, 120);
  // With game time frozen, a counter fed by scaled time would see no time pass during the frames
  // below.
  world.time().timeScale = 0;
  for (int i = 0; i < 60; ++i) world.Frame(1.0f / 60);
  EXPECT_NEAR(fps.fps(), 60, 1);
  // Refreshed every 0.05 s of real time: three or four frames later it shows the new rate.
  for (int i = 0; i < 4; ++i) world.Frame(1.0f / 30);
  EXPECT_NEAR(fps.fps(), 30, 1);
  // A full second at 60 pushes the 30 frames a second out of the reading before the label is
  // checked.
  for (int i = 0; i < 60; ++i) world.Frame(1.0f / 60);
  kw::DebugOverlay overlay;
  overlay.Collect(world);
  ASSERT_EQ(overlay.labels().size(), 1u);
  // rfind with position 0 matches only at the start, which makes this a prefix test; the 5 below
  // skips the same five characters to reach the number.
  EXPECT_EQ(overlay.labels()[0].text.rfind("FPS: ", 0), 0u);
  EXPECT_NEAR(std::stof(overlay.labels()[0].text.substr(5)), 60, 1);
  EXPECT_EQ(overlay.labels()[0].style.textColor, kw::Color(1, 0, 0, 1));
  EXPECT_EQ(overlay.labels()[0].rect.width, 100);
}

TEST_F(DisplayUtilitiesTest, TestScriptSendsItsAgentAndTheSetterPutsTheLineOnTheUiLayer) {
  ASSERT_NE(world.Instantiate("Prefabs/Test/NavWalker"), nullptr);
  kw::SceneObject& walker = *world.Find("NavWalker/Walker");
  auto* agent = walker.GetComponent<kw::NavAgent>();
  // No frame is stepped here after Instantiate, so the destination, the rotation flag and the
  // sorting layer must already be set when it returns.
  EXPECT_EQ(agent->destination(), kw::Vec2(3, 0));
  EXPECT_FALSE(agent->updateRotation());
  EXPECT_EQ(walker.GetComponent<kw::LineRenderer>()->sortingLayer(), "UI");
}

}  // namespace
