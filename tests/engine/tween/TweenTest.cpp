/*
 * Drives a TweenRunner by hand and checks what its tweens write, when they end and which callbacks
 * run. A test makes tweens on a Prop, a plain float that counts its writes, then moves time on
 * with Tick, so the results depend on the given steps and not on a clock. The Prop lives outside
 * the fixture's target, which lets a test destroy the target and still see whether anything was
 * written. Handles returned on creation are used to pause, kill or complete a tween, also from
 * inside callbacks and after the tween has ended.
 */
#include <gtest/gtest.h>

#include "engine/tween/TweenRunner.h"
#include "engine/tween/TweenTestSupport.h"

namespace kw {
namespace {

using tween_test::Prop;

class TweenTest : public tween_test::TweenFixture {};

TEST_F(TweenTest, LinearTweenIsHalfwayAtHalfTime) {
  Prop prop{2};
  Tween(prop, 10, 2);
  Tick(1);
  EXPECT_FLOAT_EQ(prop.value, 6);
}

// Calls To directly because the fixture's Tween helper sets a linear ease, which would hide the
// default. Out-quad gives 1 - 0.5 * 0.5 = 0.75 at half time.
TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  Prop prop;
  tweens.To(
      *target, [&] { return prop.value; }, [&](float v) { prop.value = v; }, 1.0f, 1.0f);
  Tick(0.5f);
  EXPECT_FLOAT_EQ(prop.value, ApplyEase(Ease::OutQuad, 0.5f));
}

TEST_F(TweenTest, VectorAndColourTweens) {
  Vec3 position{0, 0, 0};
  Color colour{1, 1, 1, 1};
  tweens
      .To(
          *target, [&] { return position; }, [&](Vec3 v) { position = v; }, Vec3{2, 4, -2}, 1)
      .SetEase(Ease::Linear);
  tweens
      .To(
          *target, [&] { return colour; }, [&](Color c) { colour = c; }, Color{0, 0.5f, 1, 0}, 1)
      .SetEase(Ease::Linear);
  Tick(0.5f);
  EXPECT_EQ(position, Vec3(1, 2, -1));
  EXPECT_EQ(colour, Color(0.5f, 0.75f, 1, 0.5f));
}

// The ticks add up to 0.75 s, so 0.25 s of the tween itself has run after the 0.5 s delay. It
// starts from 4, not from the 0 present at creation: 4 + 6 * 0.25 = 5.5.
TEST_F(TweenTest, StartValueIsReadWhenTheDelayIsOver) {
  Prop prop;
  Tween(prop, 10, 1).SetDelay(0.5f);
  Tick(0.25f);
  EXPECT_EQ(prop.writes, 0);
  prop.value = 4;  // changed by someone else while the tween waits
  Tick(0.5f);
  EXPECT_FLOAT_EQ(prop.value, 4 + 6 * 0.25f);
  Tick(1);
  EXPECT_FLOAT_EQ(prop.value, 10);
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStart) {
  Prop prop{2};
  Tween(prop, 5, 1).SetRelative();
  Tick(2);
  EXPECT_FLOAT_EQ(prop.value, 7);
}

// One row of the loop table: a 0 to 10 tween of one second per loop, looked at after `at` seconds
// in total. A count of -1 loops without end.
struct LoopCase {
  LoopType type;
  int loops;
  float at;
  float expected;
  bool active;
};

class TweenLoopTest : public tween_test::TweenFixture,
                      public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoopTest, ValueAfterSomeTime) {
  const LoopCase& c = GetParam();
  Prop prop;
  int completions = 0;
  TweenHandle t = Tween(prop, 10, 1).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
  // Eight equal steps, so the endless cases cross about 125 loops in a single tick.
  Tick(c.at / 8, 8);  // exact in binary floating point
  EXPECT_NEAR(prop.value, c.expected, 1e-4);
  EXPECT_EQ(t.IsActive(), c.active);
  EXPECT_EQ(completions, c.active ? 0 : 1);
}

// Yoyo runs its odd loops, counted from 0, backwards: at 1.25 s it has come back to 7.5, two loops
// finish at 0, and at 1001.25 s loop 1001 is again on its way back. Incremental starts a loop
// where the last one ended: at 1.5 s it is at 10 + 5 = 15.
INSTANTIATE_TEST_SUITE_P(Loops, TweenLoopTest,
                         ::testing::Values(LoopCase{LoopType::Restart, 3, 1.25f, 2.5f, true},
                                           LoopCase{LoopType::Restart, 3, 3.5f, 10, false},
                                           LoopCase{LoopType::Yoyo, 3, 1.25f, 7.5f, true},
                                           LoopCase{LoopType::Yoyo, 2, 2.5f, 0, false},
                                           LoopCase{LoopType::Incremental, 2, 1.5f, 15, true},
                                           LoopCase{LoopType::Incremental, 2, 3, 20, false},
                                           LoopCase{LoopType::Restart, -1, 1000.5f, 5, true},
                                           LoopCase{LoopType::Yoyo, -1, 1001.25f, 7.5f, true}));

// Out-back swings past its end value before settling, so the exact comparison shows that the last
// write is the end itself. The later tick must add neither a write nor a completion.
TEST_F(TweenTest, OvershootingStepSetsTheExactEndOnce) {
  Prop prop;
  int completions = 0;
  TweenHandle t = Tween(prop, 10, 1, Ease::OutBack).OnComplete([&] { ++completions; });
  Tick(5);
  EXPECT_EQ(prop.value, 10);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(t.IsActive());
  Tick(1);
  EXPECT_EQ(prop.writes, 1);
  EXPECT_EQ(completions, 1);
}

// Time beyond a loop's end counts towards the next: 1.5 s is half of the second loop, and 2.75 s
// is three quarters of the third.
TEST_F(TweenTest, LoopsCarryTheRestOfALongStep) {
  Prop prop;
  Tween(prop, 10, 1).SetLoops(3);
  Tick(1.5f);
  EXPECT_FLOAT_EQ(prop.value, 5);
  Tick(1.25f);
  EXPECT_FLOAT_EQ(prop.value, 7.5f);
}

TEST_F(TweenTest, ZeroDurationCompletesOnTheNextTick) {
  Prop prop;
  int completions = 0;
  Tween(prop, 7, 0).OnComplete([&] { ++completions; });
  EXPECT_EQ(prop.writes, 0);
  Tick(0.016f);
  EXPECT_EQ(prop.value, 7);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, TargetGoneStopsQuietly) {
  Prop prop;
  int completions = 0;
  TweenHandle t = Tween(prop, 10, 1).OnComplete([&] { ++completions; });
  Tick(0.5f);
  // The tween has already written once by now, so the test compares with this count instead of
  // zero.
  const int writes = prop.writes;
  target.reset();
  Tick(1);
  EXPECT_EQ(prop.writes, writes);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(tweens.count(), 0u);
}

// Neither tween has written yet: one is still in its 1 s delay, the other was paused before its
// first tick. The write counts must therefore stay at zero.
TEST_F(TweenTest, TargetGoneBeforeStartOrWhilePausedStopsQuietly) {
  Prop delayed, paused;
  int completions = 0;
  Tween(delayed, 10, 1).SetDelay(1).OnComplete([&] { ++completions; });
  TweenHandle p = Tween(paused, 10, 1).OnComplete([&] { ++completions; });
  p.Pause();
  Tick(0.5f);
  target.reset();
  p.Complete();  // the target is gone: no jump to the end
  Tick(2);
  EXPECT_EQ(delayed.writes + paused.writes, 0);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, TweensOnOneTargetRunSideBySide) {
  Prop a, b;
  Tween(a, 10, 1);
  Tween(b, -10, 2);
  Tick(1);
  EXPECT_FLOAT_EQ(a.value, 10);
  EXPECT_FLOAT_EQ(b.value, -5);
  Object other;
  Prop c;
  Tween(other, c, 1, 1);
  // The returned count covers live tweens of that target only, so `b` is the one killed; the tween
  // owned by `other` runs on to its end.
  EXPECT_EQ(tweens.KillTweensOf(*target), 1u);  // a has finished already
  Tick(1);
  EXPECT_FLOAT_EQ(b.value, -5);
  EXPECT_FLOAT_EQ(c.value, 1);
}

TEST_F(TweenTest, KillStopsWithoutCompletion) {
  Prop prop;
  int completions = 0;
  TweenHandle t = Tween(prop, 10, 1).OnComplete([&] { ++completions; });
  Tick(0.5f);
  t.Kill();
  Tick(1);
  EXPECT_FLOAT_EQ(prop.value, 5);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(t.IsActive());
}

// Kill(true) and Complete both jump to the end and run the completion action, even during a delay.
// Three tweens give three completions, although one of them is completed twice.
TEST_F(TweenTest, CompleteJumpsToTheEndOnce) {
  Prop killed, completed, waiting;
  int completions = 0;
  TweenHandle k = Tween(killed, 10, 1).OnComplete([&] { ++completions; });
  TweenHandle c =
      Tween(completed, 10, 1).SetLoops(3, LoopType::Yoyo).OnComplete([&] { ++completions; });
  TweenHandle w = Tween(waiting, 10, 1).SetDelay(5).OnComplete([&] { ++completions; });
  Tick(0.5f);
  k.Kill(true);
  c.Complete();
  c.Complete();
  w.Complete();
  EXPECT_EQ(killed.value, 10);
  EXPECT_EQ(completed.value, 10);  // the third, forward loop ends at the end value
  EXPECT_EQ(waiting.value, 10);
  EXPECT_EQ(completions, 3);
  Tick(1);
  EXPECT_EQ(completions, 3);
}

// An endless loop has no last value to jump to, so Complete uses the end of the running loop. At
// 1.5 s that is the way back, which ends at 0.
TEST_F(TweenTest, CompletingAnEndlessLoopEndsItsCurrentLoop) {
  Prop prop;
  TweenHandle t = Tween(prop, 10, 1).SetLoops(-1, LoopType::Yoyo);
  Tick(1.5f);  // in the second loop, on the way back
  t.Complete();
  EXPECT_EQ(prop.value, 0);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, HandlesOutliveTheirTween) {
  Prop prop;
  TweenHandle t = Tween(prop, 10, 0.1f);
  Tick(1);  // finished and dropped by the runner
  t.Kill();
  t.Complete();
  t.Pause();
  t.Play();
  // Setters on a finished tween still return a handle for chaining, but the action must never run;
  // FAIL would report it.
  t.SetEase(Ease::InQuad).OnComplete([] { FAIL(); });
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_EQ(t.duration(), 0);
  TweenHandle empty;
  empty.Kill(true);
  EXPECT_FALSE(empty.IsActive());
}

// The three paused seconds do not count: 0.5 s before and 0.5 s after make 1 s of 2, which is half
// of 10.
TEST_F(TweenTest, PauseHoldsTheTweenAndPlayResumesIt) {
  Prop prop;
  TweenHandle t = Tween(prop, 10, 2);
  Tick(0.5f);
  t.Pause();
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  Tick(1, 3);
  EXPECT_FLOAT_EQ(prop.value, 2.5f);
  t.Play();
  Tick(0.5f);
  EXPECT_FLOAT_EQ(prop.value, 5);
  EXPECT_FLOAT_EQ(t.elapsed(), 1);
  EXPECT_FLOAT_EQ(t.duration(), 2);
}

// The first argument of the runner's Tick is game time, the second real time. The fixture's Tick
// passes the same value for both, so this test calls the runner itself.
TEST_F(TweenTest, UnscaledTweensRunOnRealTimeOnly) {
  Prop game, real;
  Tween(game, 10, 1);
  Tween(real, 10, 1).SetUpdateUnscaled();
  tweens.Tick(0, 0.5f);  // the game is paused (time scale 0)
  EXPECT_EQ(game.value, 0);
  EXPECT_FLOAT_EQ(real.value, 5);
  tweens.Tick(0.25f, 0);
  EXPECT_FLOAT_EQ(game.value, 2.5f);
  EXPECT_FLOAT_EQ(real.value, 5);
}

// The new tween must not use up the step that created it. After the second tick it has run 0.5 s
// of its 1 s and stands at 5.
TEST_F(TweenTest, TweenMadeDuringATickStartsOnTheNextTick) {
  Prop first, second;
  Tween(first, 1, 0.5f).OnComplete([&] { Tween(second, 10, 1); });
  Tick(0.5f);
  EXPECT_EQ(first.value, 1);
  EXPECT_EQ(second.writes, 0);
  Tick(0.5f);
  EXPECT_FLOAT_EQ(second.value, 5);
}

TEST_F(TweenTest, CompletionMayKillOtherTweensAndItself) {
  Prop a, b;
  int completions = 0;
  TweenHandle self = Tween(a, 1, 0.5f);
  TweenHandle later = Tween(b, 10, 2);  // ticked after `self`
  // Set after both tweens exist, so the action can reach `later`. Killing that one here takes
  // effect within the same tick, before its turn, and Kill(true) on the finishing tween must not
  // run this action again. The new tween on `a` starts from 1, so half its time gives 3.
  self.OnComplete([&] {
    ++completions;
    later.Kill();
    self.Kill(true);
    Tween(a, 5, 1);
  });
  Tick(0.5f);
  EXPECT_EQ(a.value, 1);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(later.IsActive());
  EXPECT_EQ(b.writes, 0);
  Tick(0.5f);
  EXPECT_FLOAT_EQ(a.value, 3);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, UpdateActionRunsAfterEveryWriteAndMayKill) {
  Prop prop;
  int updates = 0;
  int completions = 0;
  // Declared before the tween is made, since the update action captures it by reference and needs
  // the assigned handle when it runs.
  TweenHandle t;
  t = Tween(prop, 10, 1)
          .OnUpdate([&] {
            if (++updates == 3) t.Kill();
          })
          .OnComplete([&] { ++completions; });
  Tick(0.1f, 10);
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(prop.writes, 3);
  EXPECT_EQ(completions, 0);
}

// From 350 to 10 the short way is 20 degrees forward, and the angles go on past 360 to 370 instead
// of wrapping. The relative turn adds its 25 degrees as given and ends at 375; taken as a target,
// 25 would have ended at 385.
TEST_F(TweenTest, RotationTurnsTheShortWayUnlessRelative) {
  Vec3 shortWay{0, 0, 350};
  Vec3 relative{0, 0, 350};
  auto rotate = [&](Vec3& angles, Vec3 to) {
    return tweens
        .RotateTo(
            *target, [&angles] { return angles; }, [&angles](Vec3 a) { angles = a; }, to, 1)
        .SetEase(Ease::Linear);
  };
  rotate(shortWay, {0, 0, 10});
  rotate(relative, {0, 0, 25}).SetRelative();
  Tick(0.5f);
  EXPECT_NEAR(shortWay.z, 360, 1e-4);
  EXPECT_NEAR(relative.z, 362.5f, 1e-4);
  Tick(0.5f);
  EXPECT_NEAR(shortWay.z, 370, 1e-4);
  EXPECT_NEAR(relative.z, 375, 1e-4);
}

// Four visible characters over 4 s show one more each second. Tags take no time, and a prefix cut
// inside the bold part still gets its closing tag. The action runs once for each of the three
// ticks, not on creation.
TEST_F(TweenTest, RevealTextShowsAGrowingPrefix) {
  std::string text = "old";
  std::vector<std::string> shown;
  tweens
      .RevealText(
          *target,
          [&](const std::string& s) {
            text = s;
            shown.push_back(s);
          },
          "<b>你好</b>世界", 4)
      .SetEase(Ease::Linear);
  Tick(1);
  EXPECT_EQ(text, "<b>你</b>");
  Tick(1);
  EXPECT_EQ(text, "<b>你好</b>");
  Tick(2);
  EXPECT_EQ(text, "<b>你好</b>世界");
  EXPECT_EQ(shown.size(), 3u);
}

TEST_F(TweenTest, RevealOfEmptyTextStillTakesItsTime) {
  int completions = 0;
  std::string text = "old";
  TweenHandle t = tweens
                      .RevealText(
                          *target, [&](const std::string& s) { text = s; }, "", 4)
                      .OnComplete([&] { ++completions; });
  Tick(1);
  EXPECT_EQ(text, "");
  Tick(2.9f);
  EXPECT_EQ(completions, 0);
  Tick(0.2f);
  EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace kw
