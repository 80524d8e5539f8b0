/*
 * Checks coroutines run by a behaviour: when they resume, what stops them, and how exactly timed
 * waits are kept. A routine runs at once up to its first wait, and later frames resume it by frame
 * or by game time. The walker logs each stretch of its routines, so the log's length tells how
 * often they ran, and the world's routine count tells whether a stopped one was really dropped.
 * The last tests run the clock for hours of game time to show that waits and totals don't drift.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"

namespace {

using Log = std::vector<std::string>;

class Walker : public kw::Behaviour {
 public:
  Log log;
  void Awake() override {
    // Stores a way to make the routine, not a running one, so each start by name gets a fresh one.
    // Awake runs inside AddComponent, so the name is ready for the tests.
    RegisterRoutine("Blink", [this] { return Blink(); });
  }
  kw::Routine Steps() {
    log.push_back("start@" + Now());
    co_await kw::WaitSeconds{0.5f};
    log.push_back("half@" + Now());
    co_await kw::WaitFrame{};
    log.push_back("frame@" + Now());
  }
  // Never ends by itself, so it goes on until it is stopped from outside.
  kw::Routine Blink() {
    for (;;) {
      log.push_back("blink");
      co_await kw::WaitFrame{};
    }
  }
  std::string Now() { return std::to_string(world().time().frameCount); }
};

class RoutineTest : public ::testing::Test {
 protected:
  void Frames(int n) {
    // 0.125 is exact in binary, so sums of frames carry no rounding and 0.5 s is exactly four
    // frames.
    for (int i = 0; i < n; ++i) world.Frame(0.125f);
  }
  kw::ComponentRegistry registry;
  kw::World world{{.registry = &registry}};
  // Members are set up in the order they are declared: the object needs the world, and the walker
  // needs the object.
  kw::SceneObject& object = world.CreateObject("Walker");
  Walker& walker = object.AddComponent<Walker>();
};

TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenResumesOnGameTimeAndFrames) {
  Frames(1);  // frame 1, t = 0.125
  walker.StartRoutine(walker.Steps());
  EXPECT_EQ(walker.log, (Log{"start@1"}));
  Frames(3);
  EXPECT_EQ(walker.log, (Log{"start@1"}));
  Frames(1);  // frame 5, t = 0.625: the deadline
  EXPECT_EQ(walker.log, (Log{"start@1", "half@5"}));
  Frames(1);
  EXPECT_EQ(walker.log, (Log{"start@1", "half@5", "frame@6"}));
  EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, DeactivatingTheOwnerStopsItForGood) {
  walker.StartRoutine("Blink");
  Frames(2);
  // One blink at the start and one for each of the two frames.
  EXPECT_EQ(walker.log.size(), 3u);
  object.SetActive(false);
  // Switched off and on with no frame between, so the stop has to happen inside SetActive itself.
  object.SetActive(true);
  Frames(3);
  EXPECT_EQ(walker.log.size(), 3u);
  EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectDoesNothing) {
  object.SetActive(false);
  // An id of 0 means that no routine was started.
  EXPECT_EQ(walker.StartRoutine(walker.Steps()), 0u);
  EXPECT_TRUE(walker.log.empty());
}

TEST_F(RoutineTest, StopsByIdAndByName) {
  const kw::RoutineId id = walker.StartRoutine(walker.Steps());
  walker.StartRoutine("Blink");
  walker.StopRoutine(id);
  Frames(6);
  EXPECT_EQ(std::count(walker.log.begin(), walker.log.end(), "blink"), 7);
  walker.StopRoutine("Blink");
  Frames(2);
  EXPECT_EQ(std::count(walker.log.begin(), walker.log.end(), "blink"), 7);
  EXPECT_EQ(walker.log.front(), "start@0");
  // Seven blinks (one at the start and six frames) plus "start@0". The other routine was stopped
  // before its wait ended and logged nothing more.
  EXPECT_EQ(walker.log.size(), 8u);
}

TEST_F(RoutineTest, BelongsToTheObjectItWasStartedOnNotTheOneWhoseCodeItRuns) {
  kw::SceneObject& other = world.CreateObject("Stick");
  auto& carrier = other.AddComponent<Walker>();
  carrier.StartRoutine(walker.Blink());  // the walker's code, owned by the stick
  // The object whose code runs is switched off, yet the blinks go on, because the owner is still
  // active.
  object.SetActive(false);
  Frames(2);
  EXPECT_EQ(walker.log.size(), 3u);
  other.SetActive(false);
  Frames(2);
  EXPECT_EQ(walker.log.size(), 3u);
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsOwnObjectEndsCleanly) {
  struct Suicide : kw::Behaviour {
    int after = 0;
    kw::Routine Run() {
      co_await kw::WaitFrame{};
      // The routine is stopped while it is running, so its frame has to stay valid until it
      // reaches the next wait, from which it never returns.
      gameObject().SetActive(false);
      co_await kw::WaitFrame{};
      ++after;
    }
  };
  auto& s = world.CreateObject("S").AddComponent<Suicide>();
  s.StartRoutine(s.Run());
  Frames(3);
  EXPECT_EQ(s.after, 0);
  EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, DestroyingTheStarterStopsIt) {
  walker.StartRoutine("Blink");
  // Only the component is destroyed; its object stays active.
  world.Destroy(walker);
  Frames(2);
  EXPECT_EQ(world.routines().count(), 0u);
}

}  // namespace

namespace {

// Counts the frames until a wait of `seconds` started at the current time is over.
class Waiter : public kw::Behaviour {
 public:
  // Zero means not resumed yet; the loop in the test relies on that.
  std::uint64_t resumedAt = 0;
  kw::Routine Wait(float seconds) {
    co_await kw::WaitSeconds{seconds};
    resumedAt = world().time().frameCount;
  }
};

struct WaitCase {
  float frameTime;
  double startAfter;  // seconds of play before the wait starts
  float seconds;
  std::uint64_t frames;  // frames from the start of the wait until it resumes
};

class ExactWaitTest : public ::testing::TestWithParam<WaitCase> {};

// A wait of n seconds resumes in the first frame whose game time is at or past its deadline,
// however long the game has been running.
TEST_P(ExactWaitTest, ResumesInTheFirstFrameAtOrPastTheDeadline) {
  const WaitCase c = GetParam();
  kw::ComponentRegistry registry;
  kw::World world{{.registry = &registry}};
  auto& waiter = world.CreateObject("W").AddComponent<Waiter>();
  // Rounded because the float frame time is not exactly the decimal written, so the quotient can
  // fall just beside a whole number.
  const auto before = static_cast<std::uint64_t>(std::llround(c.startAfter / c.frameTime));
  for (std::uint64_t i = 0; i < before; ++i) world.Frame(c.frameTime);
  waiter.StartRoutine(waiter.Wait(c.seconds));
  // Two frames beyond the expected one let a late resume show its real number, and end the loop if
  // it never comes.
  for (std::uint64_t i = 0; i < c.frames + 2 && waiter.resumedAt == 0; ++i) world.Frame(c.frameTime);
  EXPECT_EQ(waiter.resumedAt, before + c.frames);
}

// 0.1f is slightly above 0.1 and 0.02f slightly below 0.02, so five raw float frames fall just
// short of the deadline, yet five are expected. In the last case 1.1 / 0.25 = 4.4, which rounds up
// to 5 frames.
INSTANTIATE_TEST_SUITE_P(Clock, ExactWaitTest,
                         ::testing::Values(WaitCase{0.02f, 0, 0.1f, 5}, WaitCase{0.02f, 0, 1, 50},
                                           WaitCase{1.0f / 60, 0, 0.5f, 30}, WaitCase{0.02f, 3600, 0.1f, 5},
                                           WaitCase{0.02f, 3600, 1, 50}, WaitCase{1.0f / 60, 3600, 0.25f, 15},
                                           WaitCase{0.25f, 36000, 1.1f, 5}));

TEST(GameClock, TenHoursOfFramesReadTenHours) {
  kw::ComponentRegistry registry;
  kw::World world{{.registry = &registry}};
  for (int i = 0; i < 10 * 3600 * 10; ++i) world.Frame(0.1);
  // Near 36000 neighbouring floats are about 0.004 apart, so this tolerance needs a clock kept in
  // finer steps than a float has.
  EXPECT_NEAR(world.time().time, 36000.0, 1e-6);
  EXPECT_EQ(world.time().frameCount, 360'000u);
}

}  // namespace
