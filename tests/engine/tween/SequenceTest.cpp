/*
 * Drives sequences of tweens, intervals and callbacks with fixed time steps, then checks the
 * values written and the order of the recorded events. A sequence is built through its handle
 * before it first advances; after that the runner plays it and its parts no longer run on their
 * own. The tests cover placement in time, loops, early completion, vanished targets, pausing,
 * refused parts and nesting. Most expected values follow from linear motion, so they can be worked
 * out from the elapsed time.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/TweenTestSupport.h"

namespace kw {
namespace {

using ::testing::ElementsAre;
using tween_test::Prop;

class SequenceTest : public tween_test::TweenFixture {
 protected:
  // The tween keeps a reference to the colour, so the variable must outlive it. Linear easing lets
  // the tests work out values by simple proportion.
  TweenHandle ColourTo(Color& colour, Color to, float duration) {
    return tweens
        .To(
            *target, [&colour] { return colour; }, [&colour](Color c) { colour = c; }, to, duration)
        .SetEase(Ease::Linear);
  }
};

TEST_F(SequenceTest, AppendJoinIntervalAndCallbackKeepTheirPlaces) {
  Prop a, b, c;
  SequenceHandle s = tweens.NewSequence(*target);
  // Timeline: a runs 0 to 1, b joins it at 0 and ends at 0.5, the interval lasts until 1.5, where
  // the callback sits, and c runs to 2.5.
  s.Append(Tween(a, 10, 1).OnComplete(Note("a")))
      .Join(Tween(b, 4, 0.5f).OnComplete(Note("b")))
      .AppendInterval(0.5f)
      .AppendCallback(Note("callback"))
      .Append(Tween(c, -2, 1).OnComplete(Note("c")))
      .OnComplete(Note("sequence"));
  EXPECT_FLOAT_EQ(s.duration(), 2.5f);

  Tick(0.25f);  // a and b start together
  EXPECT_FLOAT_EQ(a.value, 2.5f);
  EXPECT_FLOAT_EQ(b.value, 2);
  Tick(1);  // 1.25: a and b done, the interval runs
  // Both end within this one step, but b ends at 0.5 and a at 1, so b reports first.
  EXPECT_THAT(events, ElementsAre("b", "a"));
  EXPECT_EQ(c.writes, 0);
  Tick(0.25f);  // 1.5
  EXPECT_THAT(events, ElementsAre("b", "a", "callback"));
  Tick(0.5f);  // 2.0
  EXPECT_FLOAT_EQ(c.value, -1);
  Tick(0.5f);
  EXPECT_THAT(events, ElementsAre("b", "a", "callback", "c", "sequence"));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, InsertPlacesAPartAtATime) {
  Prop a, b;
  SequenceHandle s = tweens.NewSequence(*target);
  // b runs from 0.5 to 1.5, past the end of a, and so lengthens the sequence. At 0.75 it is a
  // quarter done, hence 2.5.
  s.Append(Tween(a, 10, 1)).Insert(0.5f, Tween(b, 10, 1)).InsertCallback(0.25f, Note("early"));
  EXPECT_FLOAT_EQ(s.duration(), 1.5f);
  Tick(0.75f);
  EXPECT_FLOAT_EQ(a.value, 7.5f);
  EXPECT_FLOAT_EQ(b.value, 2.5f);
  EXPECT_THAT(events, ElementsAre("early"));
}

TEST_F(SequenceTest, OneLongStepRunsEveryPartInTimeOrder) {
  Prop a, b;
  float seenHalfway = -1;
  SequenceHandle s = tweens.NewSequence(*target);
  s.Append(Tween(a, 10, 1).OnComplete(Note("a")))
      .InsertCallback(0.5f, [&] { seenHalfway = a.value; })
      .AppendCallback(Note("middle"))
      // b starts where a ends and reads the value a left.
      .Append(tweens
                  .To(
                      *target, [&] { return a.value; }, [&](float v) { b.value = v; }, 20.0f, 1)
                  .OnComplete(Note("b")))
      .OnComplete(Note("sequence"));
  Tick(10);
  // The callback at 0.5 sees a at exactly that time, not at its start or its final 10, although a
  // single step covers the whole sequence.
  EXPECT_FLOAT_EQ(seenHalfway, 5);
  EXPECT_EQ(a.value, 10);
  EXPECT_EQ(b.value, 20);
  EXPECT_THAT(events, ElementsAre("a", "middle", "b", "sequence"));
}

TEST_F(SequenceTest, PartsReadTheirStartWhenReachedAndLoopsReuseIt) {
  // The start button's pulse: grey, fade out, fade in, for ever.
  Color label{1, 1, 1, 1};
  const Color grey{0.35f, 0.35f, 0.35f, 1};
  SequenceHandle s = tweens.NewSequence(*target);
  s.Append(ColourTo(label, grey, 1))
      .Append(ColourTo(label, {0.35f, 0.35f, 0.35f, 0.1f}, 1))
      .Append(ColourTo(label, grey, 1))
      .SetLoops(-1);
  Tick(0.5f, 3);  // 1.5 s: halfway through the fade out, which started from grey
  // Halfway from alpha 1 to 0.1.
  EXPECT_NEAR(label.w, 0.55f, 1e-5);
  EXPECT_NEAR(label.x, 0.35f, 1e-5);
  Tick(0.5f, 4);  // 3.5 s: the first part plays again from the colour it first read
  // 3.5 s is 0.5 s into the second loop. The part starts again from the stored white, so x is (1 +
  // 0.35) / 2 = 0.675; reading the current grey would give 0.35.
  EXPECT_NEAR(label.x, 0.675f, 1e-5);
  Tick(0.5f, 600);  // 5 min more, still pulsing
  EXPECT_TRUE(s.IsActive());
  EXPECT_NEAR(label.x, 0.675f, 1e-4);
}

TEST_F(SequenceTest, EndlessSequenceRunsItsCallbacksOncePerLoop) {
  int calls = 0;
  SequenceHandle s = tweens.NewSequence(*target);
  s.AppendInterval(0.5f).AppendCallback([&] { ++calls; }).AppendInterval(0.5f).SetLoops(-1);
  Tick(2.75f);  // one step over several loops
  // Each loop lasts 1 s with the call at 0.5, so 2.75 s passes 0.5, 1.5 and 2.5. The 100 s that
  // follow add 100 more.
  EXPECT_EQ(calls, 3);
  Tick(0.25f, 400);
  EXPECT_EQ(calls, 103);
}

TEST_F(SequenceTest, FiniteLoopsRestartPartsAndCompleteOnce) {
  Prop a;
  int completions = 0;
  SequenceHandle s = tweens.NewSequence(*target);
  s.Append(Tween(a, 10, 1).OnComplete(Note("a"))).SetLoops(3).OnComplete([&] { ++completions; });
  Tick(1.5f);
  // Half a second into the second loop, a has gone back to 0 and climbed to 5 again.
  EXPECT_FLOAT_EQ(a.value, 5);
  Tick(5);
  EXPECT_EQ(a.value, 10);
  // A part's own completion runs once in each of the three loops, the sequence's only after the
  // last.
  EXPECT_EQ(events.size(), 3u);
  EXPECT_EQ(completions, 1);
}

TEST_F(SequenceTest, KillWithCompletionEndsTheCurrentLoop) {
  // An entity's blink: fade to 0.7 and back, for ever, until it is completed and dropped.
  Prop alpha{1};
  int completions = 0;
  SequenceHandle blink = tweens.NewSequence(*target);
  blink.Append(Tween(alpha, 0.7f, 0.2f)).Append(Tween(alpha, 1, 0.2f)).SetLoops(-1).OnComplete([&] {
    ++completions;
  });
  // 1.1 s is two loops of 0.4 s plus 0.3 s, so alpha is on its way back up, at about 0.85.
  Tick(0.1f, 11);
  EXPECT_LT(alpha.value, 1);
  // An endless sequence has no final end to jump to, so completing it means going to the end of
  // the current loop, where alpha is 1.
  blink.Kill(true);
  EXPECT_FLOAT_EQ(alpha.value, 1);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(blink.IsActive());
}

TEST_F(SequenceTest, CompleteFromItsOwnCallbackFinishesTheRest) {
  Prop a, b;
  int completions = 0;
  SequenceHandle s = tweens.NewSequence(*target);
  s.Append(Tween(a, 10, 1))
      .AppendCallback([&] { s.Complete(); })
      .Append(Tween(b, 10, 1).OnComplete(Note("b")))
      .OnComplete([&] { ++completions; });
  Tick(1.25f);
  // Without the Complete call, b would be only a quarter done here, at 2.5.
  EXPECT_EQ(b.value, 10);
  EXPECT_THAT(events, ElementsAre("b"));
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, PartWhoseTargetIsGoneIsSkipped) {
  Prop a, b;
  auto other = std::make_unique<Object>();
  SequenceHandle s = tweens.NewSequence(*target);
  s.Append(Tween(*other, a, 10, 1).OnComplete(Note("a")))
      .Append(Tween(b, 10, 1))
      .OnComplete(Note("sequence"));
  Tick(0.5f);
  other.reset();
  // Taken after the object is gone, so any later write to a would show up as a difference.
  const int writes = a.writes;
  Tick(2);
  EXPECT_EQ(a.writes, writes);
  EXPECT_EQ(b.value, 10);
  // The lost part does not report completion, but the sequence goes on to b and completes as
  // usual.
  EXPECT_THAT(events, ElementsAre("sequence"));
}

TEST_F(SequenceTest, OwnerGoneStopsEverythingQuietly) {
  Prop a;
  Object other;
  SequenceHandle s = tweens.NewSequence(*target);
  s.Append(Tween(other, a, 10, 1).OnComplete(Note("a")))
      .AppendCallback(Note("callback"))
      .OnComplete(Note("sequence"));
  Tick(0.5f);
  const int writes = a.writes;
  // Here the sequence's own target goes while the part's target lives on. The part stops all the
  // same, and no callback runs.
  target.reset();
  Tick(2);
  EXPECT_EQ(a.writes, writes);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(SequenceTest, PausedSequenceWaitsForPlay) {
  // A caption prepared now and shown later.
  Prop a{3};
  SequenceHandle s = tweens.NewSequence(*target);
  s.AppendCallback(Note("start")).Append(Tween(a, 10, 1));
  s.Pause();
  Tick(1, 5);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(a.writes, 0);
  a.value = 0;  // the start is read only once the sequence plays
  s.Play();
  Tick(0.5f);
  EXPECT_THAT(events, ElementsAre("start"));
  // Halfway from 0 to 10. Had the start been read when the sequence was built, it would be 3 and
  // the value 6.5.
  EXPECT_FLOAT_EQ(a.value, 5);
}

TEST_F(SequenceTest, PartsAreDrivenOnlyByTheirSequence) {
  Prop a;
  TweenHandle part = Tween(a, 10, 1);
  SequenceHandle s = tweens.NewSequence(*target);
  s.AppendInterval(1).Append(part);
  // Once a tween belongs to a sequence, its own handle can no longer kill or pause it.
  part.Kill();
  part.Pause();
  Tick(0.5f);
  EXPECT_EQ(a.writes, 0);  // not advanced by the runner on its own
  Tick(1);
  EXPECT_FLOAT_EQ(a.value, 5);
  // The runner counts the sequence alone, not the part inside it.
  EXPECT_EQ(tweens.count(), 1u);
}

TEST_F(SequenceTest, RefusesPartsThatAlreadyPlayedOrComeTooLate) {
  LogCapture log;
  Prop a, b, c, late;
  TweenHandle played = Tween(a, 10, 1);
  Tick(0.1f);
  SequenceHandle s = tweens.NewSequence(*target);
  TweenHandle taken = Tween(c, 10, 1);
  s.Append(played)  // already playing
      .Append(Tween(b, 10, 1))
      .Append(taken)
      .Append(s);                             // itself
  tweens.NewSequence(*target).Append(taken);  // belongs to s
  SequenceHandle inner = tweens.NewSequence(*target);
  SequenceHandle outer = tweens.NewSequence(*target);
  outer.Append(inner);
  inner.Append(outer);  // would contain itself
  Tick(0.5f);
  s.Append(Tween(late, 5, 1)).AppendCallback(Note("late"));  // s plays already
  // The six refusals: the played tween, s inside itself, taken in a second sequence, outer inside
  // inner, and the tween and the callback added once s was playing.
  EXPECT_EQ(log.Count(LogLevel::Warning), 6u);
  EXPECT_FLOAT_EQ(s.duration(), 2);  // b, then taken
  Tick(2);
  // A refused callback is dropped for good, unlike a refused tween, which keeps running by itself.
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(b.value, 10);
  EXPECT_EQ(c.value, 10);
  EXPECT_EQ(a.value, 10);
  EXPECT_EQ(late.value, 5);  // a refused tween plays on its own
}

TEST_F(SequenceTest, SequencesNest) {
  Prop a, b;
  SequenceHandle inner = tweens.NewSequence(*target);
  inner.Append(Tween(a, 10, 1)).AppendCallback(Note("inner"));
  SequenceHandle outer = tweens.NewSequence(*target);
  // Each outer loop lasts 2 s, one for inner and one for b, so both loops are over by 4 s. Inner
  // has to start afresh in the second loop, callback included.
  outer.Append(inner).Append(Tween(b, 10, 1)).SetLoops(2).OnComplete(Note("outer"));
  Tick(1.5f);
  EXPECT_EQ(a.value, 10);
  EXPECT_FLOAT_EQ(b.value, 5);
  Tick(1);  // 2.5: the second loop replays the inner sequence
  EXPECT_FLOAT_EQ(a.value, 5);
  Tick(2);
  EXPECT_THAT(events, ElementsAre("inner", "inner", "outer"));
}

TEST_F(SequenceTest, EmptyOrCallbackOnlySequenceCompletesOnTheFirstTick) {
  SequenceHandle s = tweens.NewSequence(*target);
  s.AppendCallback(Note("callback")).SetLoops(2).OnComplete(Note("sequence"));
  tweens.NewSequence(*target).OnComplete(Note("empty"));
  Tick(0.01f);
  // The sequence has no length, so both loops and the completion fit into one short step.
  EXPECT_THAT(events, ElementsAre("callback", "callback", "sequence", "empty"));
}

TEST_F(SequenceTest, RevealInsideASequenceCopiesEveryStep) {
  // A caption: fade in, reveal the message while a second label copies it, hold.
  Prop black;
  std::string text = "stale", copy = "stale";
  SequenceHandle caption = tweens.NewSequence(*target);
  // Timeline: the fade until 2, the reveal until 6 and the hold until 7.
  caption.Append(Tween(black, 1, 2).OnComplete(Note("black")))
      .Append(tweens
                  .RevealText(
                      *target, [&](const std::string& s) { text = s; }, "你苏醒了", 4)
                  .SetEase(Ease::Linear)
                  .OnUpdate([&] { copy = text; }))
      .AppendInterval(1)
      .OnComplete(Note("caption"));
  Tick(1, 2);
  EXPECT_THAT(events, ElementsAre("black"));
  EXPECT_EQ(text, "");  // the reveal starts from nothing
  Tick(1, 2);
  // Two of the four seconds have passed, so two of the four characters show.
  EXPECT_EQ(text, "你苏");
  EXPECT_EQ(copy, text);
  Tick(1, 2);
  EXPECT_EQ(copy, "你苏醒了");
  // The text is complete at 6 s, but the hold keeps the caption from completing until 7.
  EXPECT_EQ(events.size(), 1u);
  Tick(1);
  EXPECT_THAT(events, ElementsAre("black", "caption"));
}

}  // namespace
}  // namespace kw
