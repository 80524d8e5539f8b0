/*
 * Checks how controller data is read: a small valid controller must parse into the expected
 * values, and the same controller with one bad value must raise a DataError naming the exact
 * place. The last test goes through real animators instead, where a bad file must end in a log
 * entry and an idle animator rather than an exception.
 */
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "tests/engine/anim/AnimatorTestSupport.h"

namespace kwtest {
namespace {

using nlohmann::json;

// The base of the parser tests. It holds a parameter of each type used here, one clip with one
// frame and one event, and a state with a transition to itself, so the bad cases have something to
// break at each level.
json ValidController() {
  return json::parse(R"({
    "parameters": {"isMoving": "bool", "level": "int", "angle": "float", "hit": "trigger"},
    "clips": {"Idle": {"frames": ["Sprites/A"], "events": [{"frame": 0, "call": "Ping"}]}},
    "states": [{"name": "Idle", "clip": "Idle",
                "transitions": [{"to": "Idle", "when": [{"param": "hit"}]}]}]
  })");
}

TEST(AnimatorControllerTest, ReadsAValidController) {
  const kw::AnimatorController c = kw::ParseAnimatorController(ValidController(), "Animation/T.json");
  ASSERT_EQ(c.parameters.size(), 4u);
  EXPECT_EQ(c.parameters[c.FindParameter("level")].type, kw::AnimatorParameterType::Int);
  ASSERT_EQ(c.clips.size(), 1u);
  // A frame written as a plain path is read as frame 0 of that sprite.
  EXPECT_EQ(c.clips[0].frames, (std::vector<kw::AnimationFrame>{{"Sprites/A", 0}}));
  // The data gives neither a rate nor a loop flag, so this and the next line check the defaults.
  EXPECT_FLOAT_EQ(c.clips[0].frameRate, 10);
  EXPECT_TRUE(c.clips[0].loop);
  ASSERT_EQ(c.states[0].transitions.size(), 1u);
  // A condition that names only a parameter is a trigger test because "hit" is a trigger; the same
  // form on the float "angle" is one of the bad cases below.
  EXPECT_EQ(c.states[0].transitions[0].conditions[0].test, kw::AnimatorCondition::Test::Trigger);
}

// One change to the valid controller and the error it must cause. An empty place means the top of
// the file, and an empty field means the error is about the object as a whole.
struct BadCase {
  const char* pointer;  // where in the valid controller the bad value goes
  json value;
  const char* place;
  const char* field;
};

TEST(AnimatorControllerTest, BadDataNamesFileAndField) {
  // Each row breaks one rule. Event frame 1 is out of range because the clip has only frame 0,
  // "Walk" and "Run" name nothing that exists, and a second "Idle" repeats a state name. A test
  // must also suit its parameter's type: "greater" on a bool, 1.5 for an int and "equals" on a
  // trigger are all refused.
  const std::vector<BadCase> cases = {
      {"/clips", json::object(), "", "clips"},
      {"/clips/Idle/framerate", 4, "clips.Idle", "framerate"},
      {"/clips/Idle/frameRate", 0, "clips.Idle", "frameRate"},
      // Rates no clip plays: a catch-up of a trillion frames per step, a float infinity.
      {"/clips/Idle/frameRate", 1e12, "clips.Idle", "frameRate"},
      {"/clips/Idle/frameRate", 1e300, "clips.Idle", "frameRate"},
      {"/clips/Idle/frames", json::array(), "clips.Idle", "frames"},
      {"/clips/Idle/frames/0", 3, "clips.Idle.frames[0]", ""},
      {"/clips/Idle/events/0/frame", 1, "clips.Idle.events[0]", "frame"},
      {"/clips/Idle/events/0/call", "", "clips.Idle.events[0]", "call"},
      {"/parameters/level", "integer", "parameters.level", "type"},
      // Read back as an int and a float: a value beyond those would be undefined to convert.
      {"/parameters/level", {{"type", "int"}, {"default", 9000000000}}, "parameters.level", "default"},
      {"/parameters/angle", {{"type", "float"}, {"default", 1e300}}, "parameters.angle", "default"},
      {"/states/0/clip", "Walk", "states[0]", "clip"},
      {"/states/1", {{"name", "Idle"}, {"clip", "Idle"}}, "states[1]", "name"},
      {"/states/0/transitions/0/to", "Run", "states[0].transitions[0]", "to"},
      {"/states/0/transitions/0/when/0/param", "isMovin", "states[0].transitions[0].when[0]", "param"},
      {"/states/0/transitions/0/when/0",
       {{"param", "isMoving"}, {"greater", 1}},
       "states[0].transitions[0].when[0]",
       "greater"},
      {"/states/0/transitions/0/when/0",
       {{"param", "level"}, {"equals", 1.5}},
       "states[0].transitions[0].when[0]",
       "equals"},
      {"/states/0/transitions/0/when/0",
       {{"param", "hit"}, {"equals", true}},
       "states[0].transitions[0].when[0]",
       "equals"},
      {"/states/0/transitions/0/when/0", {{"param", "angle"}}, "states[0].transitions[0].when[0]", ""},
      {"/states/0/transitions/0/when", json::array(), "states[0].transitions[0]", ""},
      {"/anyState", {{{"to", "Idle"}, {"exitTime", -1}}}, "anyState[0]", "exitTime"},
  };
  for (const BadCase& c : cases) {
    // A fresh copy for each row, so that one bad value cannot hide the next.
    json controller = ValidController();
    // Writing through a pointer creates what is not there: "/states/1" appends a second state, and
    // "/clips/Idle/framerate" adds a misspelt key.
    controller[json::json_pointer(c.pointer)] = c.value;
    try {
      kw::ParseAnimatorController(controller, "Animation/T.json");
      // Reached only when the parser accepted the bad value; the remaining rows still run.
      ADD_FAILURE() << c.pointer << ": no error";
    } catch (const kw::DataError& e) {
      EXPECT_EQ(e.file(), "Animation/T.json") << c.pointer;
      EXPECT_EQ(e.objectPath(), c.place) << c.pointer << ": " << e.what();
      EXPECT_EQ(e.field(), c.field) << c.pointer << ": " << e.what();
    }
  }
}

TEST_F(AnimatorTest, BadControllerFileIsLoggedOnceAndTheAnimatorDoesNothing) {
  // Starts before the animators are made, so errors from their creation are counted as well as
  // those from the steps.
  kw::LogCapture log;
  kw::Animator& first = Make("Animation/Broken", "First");
  kw::Animator& second = Make("Animation/Broken", "Second");
  kw::Animator& missing = Make("Animation/Nowhere", "Third");
  // Setting a parameter without a controller must do no harm, and the value must not be kept:
  // GetBool reads false below.
  first.SetBool("isMoving", true);
  Step(3);
  for (kw::Animator* a : {&first, &second, &missing}) {
    EXPECT_FALSE(a->hasController());
    EXPECT_EQ(a->currentState(), "");
    EXPECT_EQ(a->currentSprite(), "");
    EXPECT_FALSE(a->GetBool("isMoving"));
    EXPECT_EQ(RendererOf(*a).sprite(), "");
  }
  // Three animators but two bad files: the two that share "Animation/Broken" cause one error
  // between them.
  ASSERT_EQ(log.Count(kw::LogLevel::Error), 2u);
  EXPECT_TRUE(
      log.Contains(kw::LogLevel::Error, "Animation/Broken.json: object \"clips.Idle\", field \"framerate\""));
  EXPECT_TRUE(log.Contains(kw::LogLevel::Error, "Animation/Nowhere.json"));
}

}  // namespace
}  // namespace kwtest
