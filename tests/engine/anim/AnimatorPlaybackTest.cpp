/*
 * Plays controllers step by step and checks the state, the sprite and the events that come out. A
 * typical test makes an animator, runs one step to enter the first state, then changes parameters
 * and steps on, since a change shows only in the next step. Times are counted in steps of 0.02
 * seconds, and the step that enters a state already counts towards its clip: five steps make 0.1
 * seconds, one frame at 10 frames per second.
 */
#include <string>

#include "engine/core/Log.h"
#include "tests/engine/anim/AnimatorTestSupport.h"

namespace kwtest {
namespace {

TEST_F(AnimatorTest, BoolParameterSwitchesClips) {
  kw::Animator& animator = Make("Animation/Bush");
  // No state is entered before the first step.
  EXPECT_EQ(animator.currentState(), "");
  Step();
  EXPECT_EQ(animator.currentState(), "Idle");
  EXPECT_EQ(RendererOf(animator).sprite(), "Sprites/Bush/Idle_0");
  // One step to enter and 13 more make 14 * 0.02 = 0.28 seconds, just past the 0.25 that one frame
  // lasts.
  Step(13);  // 0.28 s at 4 frames per second: the second frame
  EXPECT_EQ(RendererOf(animator).sprite(), "Sprites/Bush/Idle_1");

  animator.SetBool("isMoving", true);
  Step();
  EXPECT_EQ(animator.currentState(), "Walk");
  EXPECT_EQ(RendererOf(animator).sprite(), "Sprites/Bush/Walk");
  EXPECT_EQ(RendererOf(animator).frame(), 0);
  Step(10);  // 0.22 s at 10 frames per second: frame 2 of the sheet
  EXPECT_EQ(RendererOf(animator).frame(), 2);
  EXPECT_EQ(animator.currentSprite(), "Sprites/Bush/Walk");
  EXPECT_EQ(animator.currentSpriteFrame(), 2);

  animator.SetBool("isMoving", false);
  Step();
  EXPECT_EQ(animator.currentState(), "Idle");
  // Coming back starts the clip from its beginning, and the sheet frame left at 2 by the walk has
  // to return to 0.
  EXPECT_EQ(RendererOf(animator).sprite(), "Sprites/Bush/Idle_0");
  EXPECT_EQ(RendererOf(animator).frame(), 0);
}

// Each row gets its own animator, so no parameter carries over from one to the next. The values 5,
// 45 and 135 lie at the edge of a condition and must not meet it, which is why they stay in
// "Start".
TEST_F(AnimatorTest, ConditionsOnIntFloatAndBool) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*set)(kw::Animator&);
    const char* state;
  };
  const Case cases[] = {
      {"defaults", [](kw::Animator&) {}, "Start"},
      {"level 2", [](kw::Animator& a) { a.SetInteger("level", 2); }, "LevelTwo"},
      {"level 5", [](kw::Animator& a) { a.SetInteger("level", 5); }, "Start"},
      {"level 6", [](kw::Animator& a) { a.SetInteger("level", 6); }, "HighLevel"},
      {"level -1", [](kw::Animator& a) { a.SetInteger("level", -1); }, "NegativeLevel"},
      {"angle 90", [](kw::Animator& a) { a.SetFloat("angle", 90); }, "UpLeft"},
      {"angle 45", [](kw::Animator& a) { a.SetFloat("angle", 45); }, "Start"},
      {"angle 135", [](kw::Animator& a) { a.SetFloat("angle", 135); }, "Start"},
      {"not lit", [](kw::Animator& a) { a.SetBool("lit", false); }, "Dark"},
      {"level 2 and angle 90: first transition wins",
       [](kw::Animator& a) {
         // The angle is set first on purpose: the order of the transitions must decide, not the
         // order of the calls.
         a.SetFloat("angle", 90);
         a.SetInteger("level", 2);
       },
       "LevelTwo"},
  };
  for (const Case& c : cases) {
    kw::Animator& animator = Make("Animation/Conditions", c.what);
    c.set(animator);
    Step(2);
    EXPECT_EQ(animator.currentState(), c.state) << c.what;
  }
}

TEST_F(AnimatorTest, EventFiresOncePerPassOfItsClip) {
  kw::Animator& animator = Make("Animation/Bush");
  Step();
  animator.SetTrigger("strike");
  Step();
  EXPECT_EQ(animator.currentState(), "Strike");
  // The state is entered, but its event sits on frame 1, which is not reached yet.
  EXPECT_EQ(StrikerOf(animator).attacks, 0);
  Step(4);  // frame 1 is reached at 0.1 s
  EXPECT_EQ(StrikerOf(animator).attacks, 1);
  // Now 1 + 4 + 15 = 20 steps have passed, 0.4 seconds: the last frame is still shown, and one
  // more step leaves the state.
  Step(15);
  EXPECT_EQ(animator.currentState(), "Strike");
  EXPECT_EQ(RendererOf(animator).sprite(), "Sprites/Bush/Strike_3");
  EXPECT_EQ(RendererOf(animator).frame(), 1);
  Step();  // the clip has played once (exit time 1)
  EXPECT_EQ(animator.currentState(), "Idle");
  Step(30);
  EXPECT_EQ(StrikerOf(animator).attacks, 1) << "the trigger was used up by the transition";

  animator.SetTrigger("strike");
  // Long enough to enter the strike, play its 0.4 seconds and return.
  Step(30);
  EXPECT_EQ(StrikerOf(animator).attacks, 2);
}

TEST_F(AnimatorTest, LongFrameStillFiresEventsItSkipsOver) {
  kw::Animator& animator = Make("Animation/Bush");
  Step();
  animator.SetTrigger("strike");
  // Playback lands on frame 2 without stopping at frame 1, whose event must still fire.
  Step(1, 0.25f);  // frames 0 to 2 of the strike at once
  EXPECT_EQ(StrikerOf(animator).attacks, 1);
  EXPECT_EQ(RendererOf(animator).sprite(), "Sprites/Bush/Strike_2");
  // Runs past the end of the strike; the event must not fire a second time on the way out.
  Step(3, 0.25f);
  EXPECT_EQ(animator.currentState(), "Idle");
  EXPECT_EQ(StrikerOf(animator).attacks, 1);

  // The looping walk fires its event at frame 1 of every loop: frames 0 to 10 of 1 s hold
  // frame 1 three times (1, 5, 9).
  animator.SetBool("isMoving", true);
  Step(4, 0.25f);
  EXPECT_EQ(animator.currentState(), "Walk");
  EXPECT_EQ(StrikerOf(animator).steps, 3);
}

TEST_F(AnimatorTest, ResetTriggerAndTriggerAlreadyInItsState) {
  kw::Animator& animator = Make("Animation/Bush");
  animator.SetTrigger("strike");
  animator.ResetTrigger("strike");
  // Set and reset before any step, the trigger leaves nothing behind to act on.
  Step(5);
  EXPECT_EQ(animator.currentState(), "Idle");

  animator.SetTrigger("strike");
  Step();
  ASSERT_EQ(animator.currentState(), "Strike");
  // Set again while striking: the any-state transition does not restart the state, so the
  // trigger waits and strikes once more after the clip.
  animator.SetTrigger("strike");
  // The first strike fills 20 steps and is left on the next, so after 1 + 21 steps "Strike" can
  // only be the second one.
  Step(21);
  EXPECT_EQ(animator.currentState(), "Strike");
  Step(30);
  EXPECT_EQ(StrikerOf(animator).attacks, 2);
  EXPECT_EQ(animator.currentState(), "Idle");
}

TEST_F(AnimatorTest, UnknownParameterNamesReadDefaultsAndSetNothing) {
  kw::Animator& animator = Make("Animation/Bush");
  kw::LogCapture log;
  // Read before any step: the controller's default must already be there.
  EXPECT_FLOAT_EQ(animator.GetFloat("speed"), 1.5f);
  animator.SetBool("isRunning", true);
  animator.SetFloat("isMoving", 1);  // a bool, not a float
  animator.SetInteger("speed", 7);   // a float, not an int
  animator.SetTrigger("isMoving");   // a bool, not a trigger
  EXPECT_FALSE(animator.GetBool("isRunning"));
  EXPECT_FALSE(animator.GetBool("isMoving"));
  // A float parameter is not converted: read as an int it gives 0, not 1.
  EXPECT_EQ(animator.GetInteger("speed"), 0);
  EXPECT_FLOAT_EQ(animator.GetFloat("speed"), 1.5f);
  EXPECT_EQ(animator.GetInteger("nothing"), 0);
  Step(3);
  // "Idle" rather than "Walk" shows that the calls of the wrong type did not reach "isMoving".
  EXPECT_EQ(animator.currentState(), "Idle");
  // A wrong name is no error for the game; it leaves only a debug message.
  EXPECT_EQ(log.Count(kw::LogLevel::Error) + log.Count(kw::LogLevel::Warning), 0u);
  EXPECT_TRUE(log.Contains(kw::LogLevel::Debug, "no parameter \"isRunning\""));
}

TEST_F(AnimatorTest, EventOfAGoneReceiverIsNotCalled) {
  kw::Animator& animator = Make("Animation/Bush");
  int calls = 0;
  kw::SceneObject& other = world.CreateObject("Other");
  auto& receiver = other.AddComponent<kw::Behaviour>();
  animator.RegisterAnimationEvent("Attack", receiver, [&] { ++calls; });
  // Two receivers listen to "Attack" on this animator. Only this one goes, so the Striker must
  // still be called.
  world.Destroy(receiver);
  Step();
  animator.SetTrigger("strike");
  // Ten steps are 0.2 seconds, well past the event at 0.1.
  Step(10);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(StrikerOf(animator).attacks, 1);
}

// A parent's enabling step runs before its child's creation step; parameters it sets count.
class StartsMoving : public kw::Behaviour {
 public:
  void OnEnable() override { gameObject().GetComponentInChildren<kw::Animator>()->SetBool("isMoving", true); }
};

TEST_F(AnimatorTest, ControllerFromTemplateTakesParametersSetBeforeItsCreation) {
  // Must come before Instantiate, which can only build components whose names the registry knows.
  registry.Add<StartsMoving>("StartsMoving");
  kw::SceneObject* bush = world.Instantiate("Prefabs/Bush");
  ASSERT_NE(bush, nullptr);
  auto* animator = bush->GetComponentInChildren<kw::Animator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->controller, "Animation/Bush");
  // A single step has to end in "Walk"; with default parameters it would end in "Idle".
  Step();
  EXPECT_EQ(animator->currentState(), "Walk");
  EXPECT_EQ(bush->transform().Find("Sprite")->gameObject().GetComponent<kw::SpriteRenderer>()->sprite(),
            "Sprites/Bush/Walk");
}

}  // namespace
}  // namespace kwtest
