/*
 * Runs the engine without a window under a timed script and judges the result by the JSON state it
 * dumps and the errors it collects. ScriptOptions writes the script and fixes seed and frame time,
 * RunHeadless plays it, and the tests compare exact frames and positions. The later tests skip the
 * run: they call DumpState, PlanAutomation and Automation::Install directly to check the game's
 * hooks, refused options and the order of installation.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AutomationTestSupport.h"
#include "engine/core/Log.h"

namespace {

using kwtest::RunHeadless;
using kwtest::TempFile;
using Json = nlohmann::ordered_json;

constexpr float kFrame = 1.0f / 64;  // exact in binary: frame n runs at n/64 s

// The options carry only the script's path, so the TempFile has to outlive the run. The frame time
// is fixed to keep every position below computable by hand.
kw::AutomationOptions ScriptOptions(const TempFile& script, const std::string& text) {
  script.Write(text);
  return {.script = script.path(), .seed = 7, .frameTime = kFrame};
}

// The scenario: walk right for half a second, press Space, move the bush, dump, quit.
TEST(AutomationTest, ScriptedRunIsCheckedThroughItsDump) {
  TempFile script("run.txt"), dump("dump.json");
  const auto result = RunHeadless(ScriptOptions(script,
                                                "at 0.5 key down D\n"
                                                "at 1.0 key up D\n"
                                                "at 1.0 key down Space\n"
                                                "at 1.0 key up Space\n"
                                                "at 1.25 move Bush (2) 3.5 -2\n"
                                                "at 1.5 dump " +
                                                    dump.path().string() +
                                                    "\n"
                                                    "at 2 quit\n"),
                                  10);
  EXPECT_TRUE(result.errors.empty());
  // Quitting at 2 s falls on frame 2 * 64 = 128.
  EXPECT_EQ(result.frames, 128u);  // the frame that quits is the last

  const Json state = Json::parse(dump.Read());
  std::vector<std::string> keys;
  // Ordered JSON keeps keys as they were inserted, so this list checks their order as well as
  // their names.
  for (const auto& [key, value] : state.items()) keys.push_back(key);
  // The engine's own keys only: what a game adds comes through its hooks.
  EXPECT_EQ(keys, (std::vector<std::string>{"time", "frame", "scene", "objects"}));
  // Frame 96 is 96/64 = 1.5 s with no rounding, so exact equality is fine here.
  EXPECT_EQ(state["time"], 1.5);
  EXPECT_EQ(state["frame"], 96);
  EXPECT_EQ(state["scene"], 0);

  const Json& objects = state["objects"];
  ASSERT_EQ(objects.size(), 4u);
  std::vector<std::string> paths;
  for (const auto& o : objects) paths.push_back(o["path"]);
  // Objects are listed with children right after their parent and inactive ones included. "Bush
  // (2)" also shows that the move command copes with a name that has a space in it.
  EXPECT_EQ(paths, (std::vector<std::string>{"Walker", "Walker/Shadow", "Sleeper", "Bush (2)"}));

  // D held from frame 32 (t = 0.5) through frame 63: 32 frames at 2 units/s.
  const Json& walker = objects[0];
  // Those 32 frames move the walker 32 * 2/64 = 1 unit, from x = 1 to 2. Space went down and up
  // within frame 64 and still counts as one press. The jitter is random, so its value is copied
  // from the dump into the expected text and only tested for being positive below. "Walker#1" is
  // the second component of the same type on the object.
  EXPECT_EQ(walker, Json::parse(R"({"path": "Walker", "active": true, "tag": "Player", "layer": 9,
      "position": [2, 2, 5], "components": {
        "Walker": {"enabled": true, "speed": 2, "presses": 1, "lastPressFrame": 64, "jitter": )" +
                                walker["components"]["Walker"]["jitter"].dump() + R"(, "lastPointer": [0, 0]},
        "Walker#1": {"enabled": false, "speed": 0.5, "presses": 0, "lastPressFrame": 0, "jitter": 0, "lastPointer": [0, 0]}}})"));
  EXPECT_GT(walker["components"]["Walker"]["jitter"].get<double>(), 0);
  // The child has moved along: its x equals its parent's.
  EXPECT_EQ(objects[1]["position"], Json::array({2, 1.75, 5}));
  EXPECT_EQ(objects[2]["active"], false);
  EXPECT_EQ(objects[3]["position"], Json::array({3.5, -2, 0}));
}

TEST(AutomationTest, ACommandRunsInTheFirstFrameAtOrPastItsTime) {
  TempFile script("run.txt");
  // 0.51 falls between frames 32 (0.5) and 33 (0.515625), 0.54 between 34 and 35.
  const auto result = RunHeadless(ScriptOptions(script, "at 0.51 key down D\nat 0.54 key up D\n"), 1);
  // endDump holds the state at the end of the run, so the script needs no dump command.
  const Json state = Json::parse(result.endDump);
  // Held in frames 33 and 34 only.
  EXPECT_EQ(state["objects"][0]["position"][0], 1 + 2 * 2 * kFrame);
}

TEST(AutomationTest, MissingObjectsAtRunTimeFailTheRunNamingTheLine) {
  TempFile script("run.txt");
  kw::LogCapture log;
  // Each of the first five lines fails for a different reason. Sleeper does exist but is inactive,
  // and gets the same message as a name that does not exist. The last line is valid, and its
  // effect is looked for at the end.
  const auto result = RunHeadless(ScriptOptions(script,
                                                "at 0.1 move Nobody 1 1\n"
                                                "at 0.2 tap Sleeper\n"
                                                "at 0.3 tap Walker\n"
                                                "at 0.4 release Walker\n"
                                                "at 0.5 joystick 1 0\n"
                                                "at 0.6 key down D\n"),
                                  1);
  const std::string file = script.path().string();
  EXPECT_EQ(result.errors,
            (std::vector<std::string>{file + ":1: move Nobody: there is no active object 'Nobody'",
                                      file + ":2: tap Sleeper: there is no active object 'Sleeper'",
                                      file + ":3: tap Walker: 'Walker' is not an element of an active canvas",
                                      file + ":4: release Walker: 'Walker' is not pressed",
                                      file + ":5: joystick: there is no active joystick"}));
  // Each failure is logged as well as returned, once.
  EXPECT_EQ(log.Count(kw::LogLevel::Error), 5u);
  // The run went on after the failures.
  EXPECT_GT(Json::parse(result.endDump)["objects"][0]["position"][0].get<double>(), 1);
}

TEST(AutomationTest, HeadlessScreenshotIsIgnoredWithANote) {
  TempFile script("run.txt"), shot("shot.png");
  kw::LogCapture log;
  const auto result =
      RunHeadless(ScriptOptions(script, "at 0.1 screenshot " + shot.path().string() + "\n"), 0.5);
  EXPECT_TRUE(result.errors.empty());
  // A headless run has no picture to save, so the command leaves a warning with its line number;
  // it does not count as an error and creates no file.
  EXPECT_TRUE(log.Contains(kw::LogLevel::Warning, ":1: screenshot " + shot.path().string() + ": ignored"));
  EXPECT_FALSE(std::filesystem::exists(shot.path()));
}

TEST(AutomationTest, GameHooksFillTheDump) {
  kw::ComponentRegistry registry;
  registry.Add<kwtest::Walker>("Walker");
  kw::World world(
      {.registry = &registry, .resourceRoots = {KW_FIXTURES_DIR "/automation"}, .seed = 0, .prefs = nullptr});
  ASSERT_TRUE(world.LoadScene(0));
  kw::SceneObject& doomed = world.CreateObject("Doomed");
  // No frame runs between this and the dump, so the dump itself has to leave out an object that is
  // only marked for removal.
  world.Destroy(doomed);
  // gameState adds keys to the top level of the dump, and objectFields is called with each
  // object's entry and may add to it or leave it as it is.
  const kw::StateDumpHooks hooks{
      .gameState =
          [](kw::World&, Json& dump) {
            dump["burningTime"] = 42.5;
            dump["package"] = Json::array({{{"uid", 1}, {"id", 3}, {"num", 2}, {"remain", 0.25}}});
          },
      .objectFields =
          [](const kw::SceneObject& o, Json& entry) {
            if (o.name() == "Walker") entry["currentState"] = "Idle";
          },
  };
  const Json state = kw::DumpState(world, hooks);
  // Parsing and writing the text again must give the same text, which would fail if either step
  // sorted the keys.
  EXPECT_EQ(state.dump(), Json::parse(state.dump()).dump());  // order survives
  std::vector<std::string> keys;
  for (const auto& [key, value] : state.items()) keys.push_back(key);
  // The game's keys land between the engine's "scene" and "objects", in the order the hook added
  // them.
  EXPECT_EQ(keys, (std::vector<std::string>{"time", "frame", "scene", "burningTime", "package", "objects"}));
  EXPECT_EQ(state["burningTime"], 42.5);
  EXPECT_EQ(state["package"].dump(), R"([{"uid":1,"id":3,"num":2,"remain":0.25}])");
  // The hook runs after the engine has filled the entry, so its key is the last one.
  EXPECT_EQ(std::prev(state["objects"][0].end()).key(), "currentState");
  EXPECT_FALSE(state["objects"][1].contains("currentState"));
  for (const auto& o : state["objects"]) EXPECT_NE(o["path"], "Doomed");
  // The four objects of the scene; the destroyed one would have been a fifth.
  EXPECT_EQ(state["objects"].size(), 4u);
}

TEST(AutomationTest, PlanningRefusesBadCombinationsAndFiles) {
  TempFile script("run.txt"), recording("rec.jsonl");
  script.Write("at 1 quit\n");
  // Planning reports a problem through the error text and does not throw, so bad options can be
  // turned down before a world is run.
  EXPECT_EQ(kw::PlanAutomation({.script = script.path(), .replay = recording.path()}).error,
            "--script and --replay cannot be used together (a replay plays the recorded input)");
  // Recording over the file being replayed would destroy the input while it is read.
  EXPECT_EQ(kw::PlanAutomation({.record = recording.path(), .replay = recording.path()}).error,
            "--record and --replay name the same file");
  EXPECT_EQ(kw::PlanAutomation({.record = "/no/such/folder/rec.jsonl"}).error,
            "/no/such/folder/rec.jsonl: the recording cannot be written");
  // The script is parsed while planning, so a bad key name is found before the run starts. The
  // first line is valid, which shows that the error counts lines from 1 and names the right one.
  script.Write("at 1 quit\nat 2 key down Nope\n");
  EXPECT_EQ(kw::PlanAutomation({.script = script.path()}).error,
            script.path().string() + ":2: unknown key 'Nope'");
}

TEST(AutomationTest, InstallingAfterTheInputSystemIsRefused) {
  kw::ComponentRegistry registry;
  kw::World world({.registry = &registry, .resourceRoots = {}, .seed = 0, .prefs = nullptr});
  // Asking for the input system brings it into being for this world. Automation has to be
  // installed before that, so the late Install must throw instead of having no effect on input.
  kw::InputSystem::Of(world);
  EXPECT_THROW(kw::Automation::Install(world, {}), std::logic_error);
}

}  // namespace
