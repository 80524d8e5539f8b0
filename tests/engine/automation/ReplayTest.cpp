/*
 * Records runs of the fixture scene, plays them back and compares the results, to show that a
 * recording holds what a run depends on: seed, scene, frame lengths, and input with the actions it
 * drove. Input comes from scripts and from callbacks that RunHeadless calls between frames, while
 * the last test feeds it from a system inside the frame. LoadRecording is also tried alone on
 * malformed files and on paths that are not regular files. A TempFile carries a recording from one
 * run to the next, so the recording run must finish before the replay starts.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

#include <nlohmann/json.hpp>
#include <random>

#include "AutomationTestSupport.h"

namespace {

using kwtest::RunHeadless;
using kwtest::TempFile;
using Json = nlohmann::ordered_json;

// Random keys and fingers between frames, the way a window backend feeds them.
std::function<void(kw::Automation&, kw::World&)> RandomInput(unsigned seed) {
  // The generator and the list of held fingers are shared pointers because they must outlive this
  // call and because copies of a std::function have to go on with the same state.
  auto random = std::make_shared<std::mt19937>(seed);
  auto down = std::make_shared<std::vector<int>>();
  return [random, down](kw::Automation& automation, kw::World&) {
    std::uniform_int_distribution<int> roll(0, 99);
    constexpr kw::Key kKeys[] = {kw::Key::W, kw::Key::A, kw::Key::S, kw::Key::D, kw::Key::Space};
    // Keys are not tracked as fingers are, so a key may go down twice in a row or come up without
    // having been pressed.
    if (roll(*random) < 15) automation.FeedKey(kKeys[roll(*random) % 5], roll(*random) < 50);
    if (roll(*random) < 10) {
      const int id = roll(*random) % 3;
      const kw::Vec2 at(std::uniform_real_distribution<float>(0, 1280)(*random),
                        std::uniform_real_distribution<float>(0, 720)(*random));
      // A finger that is not held can only go down; a held one moves or lifts with even odds. If
      // id 1 is drawn three times, it may go Down, Move, Up, and a fourth draw starts with Down
      // again.
      const auto held = std::find(down->begin(), down->end(), id);
      if (held == down->end()) {
        automation.FeedPointer(id, at, kw::PointerPhase::Down);
        down->push_back(id);
      } else if (roll(*random) < 50) {
        automation.FeedPointer(id, at, kw::PointerPhase::Move);
      } else {
        automation.FeedPointer(id, at, kw::PointerPhase::Up);
        down->erase(held);
      }
    }
  };
}

TEST(ReplayTest, ReplayOfSixtySecondsOfRandomInputGivesTheSameDump) {
  TempFile script("run.txt"), recording("rec.jsonl");
  script.Write("at 10 move Bush (2) 1 1\nat 20 key down W\nat 20.5 key up W\n");
  const auto recorded =
      RunHeadless({.script = script.path(), .record = recording.path(), .seed = 1234}, 60, RandomInput(99));
  ASSERT_TRUE(recorded.errors.empty());
  // At 60 frames a second, 60 seconds are 3600 frames. RunHeadless stops when half a frame more
  // would pass the limit, so rounding in the summed time does not add or drop a frame.
  EXPECT_EQ(recorded.frames, 3600u);

  // Seed, scene and frame time come from the recording, not from these options.
  const auto replayed = RunHeadless({.replay = recording.path(), .seed = 5, .frameTime = 0.1f}, 1e6);
  ASSERT_TRUE(replayed.errors.empty());
  // The replay's limit of 1e6 seconds is far out of reach, so equal counts mean that the replay
  // itself asked to quit on the recorded last frame.
  EXPECT_EQ(replayed.frames, recorded.frames);
  EXPECT_EQ(replayed.endDump, recorded.endDump);

  // The input did something worth comparing.
  const Json walker = Json::parse(recorded.endDump)["objects"][0]["components"]["Walker"];
  // Presses and jitter show that Space got through and that the world's random numbers were drawn,
  // which makes the dump depend on the seed as well as on the input.
  EXPECT_GT(walker["presses"].get<int>(), 10);
  EXPECT_GT(walker["jitter"].get<double>(), 0);
  EXPECT_NE(walker["lastPointer"], Json::array({0, 0}));
  // The same seed without script or random input must end differently; otherwise the equal dumps
  // above would prove nothing about the input.
  EXPECT_NE(recorded.endDump, RunHeadless({.seed = 1234}, 60).endDump);
}

TEST(ReplayTest, UnevenFramesOfAWindowedRunAreReplayed) {
  TempFile recording("rec.jsonl");
  // Frames count from 1 here, so frames 3, 6, 9 and so on last 0.03 s and the others 1/60 s.
  const auto uneven = [](std::uint64_t frame) { return frame % 3 == 0 ? 0.03f : 1.0f / 60; };
  const auto recorded = RunHeadless({.record = recording.path(), .seed = 3}, 5, RandomInput(7), uneven);
  // No frame time function is passed, so the uneven lengths can come only from the recording.
  // Played at a constant 1/60 s, the walker would cover other distances.
  const auto replayed = RunHeadless({.replay = recording.path()}, 1e6);
  EXPECT_EQ(replayed.frames, recorded.frames);
  EXPECT_EQ(replayed.endDump, recorded.endDump);
}

TEST(ReplayTest, RecordingHoldsTheSeedAndEachEventWithItsFrame) {
  TempFile script("run.txt"), recording("rec.jsonl");
  script.Write("at 0.5 key down D\nat 0.5 move Walker 1 1\nat 1 quit\n");
  RunHeadless({.script = script.path(), .record = recording.path(), .seed = 42, .frameTime = 0.25f}, 10,
              [](kw::Automation& automation, kw::World& world) {
                // The callback runs before the frame, when the count is still 0, yet the key
                // belongs to the frame about to run and is recorded with frame 1.
                if (world.time().frameCount == 0) automation.FeedKey(kw::Key::A, true);
              });
  // With frames of 0.25 s, the commands at 0.5 s fall in frame 2 and the quit at 1 s in frame 4,
  // where it becomes the end line. Events of one frame keep their order in the script. The text is
  // compared whole, so a change to the order of fields or the form of numbers fails here.
  EXPECT_EQ(recording.Read(),
            "{\"recording\":2,\"seed\":42,\"scene\":0,\"frameTime\":0.25}\n"
            "{\"frame\":1,\"key\":\"A\",\"down\":true,\"actions\":[\"MoveLeft\"]}\n"
            "{\"frame\":2,\"key\":\"D\",\"down\":true,\"actions\":[\"MoveRight\"]}\n"
            "{\"frame\":2,\"move\":\"Walker\",\"to\":[1.0,1.0]}\n"
            "{\"frame\":4,\"end\":true}\n");
}

// Keys and pad buttons are recorded with the actions they drove: a replay after the player
// chose other keys plays the same, and a recording made before keys could be chosen gives its
// keys the project's actions.
TEST(ReplayTest, ARecordingReplaysItsActionsAfterTheKeysChangeAndAnOldOneReplaysToo) {
  TempFile script("run.txt"), recording("rec.jsonl"), old("old.jsonl");
  script.Write(
      "at 0.5 key down D\nat 1.5 key up D\nat 2 pad down DpadUp\nat 2.5 pad up DpadUp\n"
      "at 3 pad stick -0.9 0\nat 3.5 pad stick 0 0\n");
  const auto recorded = RunHeadless({.script = script.path(), .record = recording.path()}, 4);
  ASSERT_TRUE(recorded.errors.empty());
  // RunHeadless calls this before each frame, but the keys change just once, before the first. The
  // lambda returns nothing, as ASSERT_FALSE needs. It edits a copy of the controls, which takes
  // effect through SetControls.
  const auto moveRightElsewhere = [](kw::Automation&, kw::World& world) {
    if (world.time().frameCount > 0) return;
    kw::Controls chosen = kw::InputSystem::Of(world).controls();
    ASSERT_FALSE(chosen.Assign("MoveRight", kw::Key::J));
    ASSERT_FALSE(chosen.Assign("MoveUp", kw::PadButton::B));
    kw::InputSystem::Of(world).SetControls(chosen);
  };
  // The recording names D and DpadUp, while MoveRight and MoveUp are now assigned to J and B. The
  // dumps agree only if the recorded actions decide where the walker goes.
  const auto replayed = RunHeadless({.replay = recording.path()}, 1e6, moveRightElsewhere);
  EXPECT_EQ(replayed.endDump, recorded.endDump);
  // The walker starts at (1, 2) and walks 2 units a second.
  const Json walker = Json::parse(recorded.endDump)["objects"][0];
  // D is held from 0.5 to 1.5 s and the stick is left from 3 to 3.5 s, so x ends at 1 + 2 - 1 = 2.
  // The stick at -0.9 counts as a full step: scaled by 0.9, x would be 2.1, outside the tolerance.
  EXPECT_NEAR(walker["position"][0].get<double>(), 1 + 2 * (1.0 - 0.5), 0.05) << "right 1 s, left 0.5 s";
  EXPECT_NEAR(walker["position"][1].get<double>(), 2 + 2 * 0.5, 0.05) << "up for 0.5 s";

  // Version 1 events carry no actions. D is down from frame 30 to frame 90, which is 60 frames of
  // 1/60 s or one second, so the walker goes 2 units from x = 1 to 3.
  old.Write(
      "{\"recording\":1,\"seed\":0,\"scene\":0,\"frameTime\":0.016666668}\n"
      "{\"frame\":30,\"key\":\"D\",\"down\":true}\n{\"frame\":90,\"key\":\"D\",\"down\":false}\n"
      "{\"frame\":120,\"end\":true}\n");
  // The keys are changed here too, and D must still walk right.
  const auto oldReplayed = RunHeadless({.replay = old.path()}, 1e6, moveRightElsewhere);
  ASSERT_TRUE(oldReplayed.errors.empty());
  EXPECT_NEAR(Json::parse(oldReplayed.endDump)["objects"][0]["position"][0].get<double>(), 1 + 2 * 1.0, 0.05);
}

// The text is the whole content of a file. The error is what follows the path in the message: a
// colon and the line number where a line is to blame, or just a colon for an empty file.
struct BadRecording {
  std::string text;
  std::string error;
};

class BadRecordingTest : public ::testing::TestWithParam<BadRecording> {};

TEST_P(BadRecordingTest, IsRefusedNamingTheLine) {
  TempFile recording("rec.jsonl");
  recording.Write(GetParam().text);
  const auto loaded = kw::LoadRecording(recording.path());
  EXPECT_FALSE(loaded.ok());
  // The whole message is compared, so a change of wording in the loader has to be made in the
  // table as well.
  EXPECT_EQ(loaded.error, recording.path().string() + GetParam().error);
}

const std::string kHeader = "{\"recording\":1,\"seed\":1,\"scene\":0,\"frameTime\":0.02}\n";
const std::string kHeader2 = "{\"recording\":2,\"seed\":1,\"scene\":0,\"frameTime\":0.02}\n";

INSTANTIATE_TEST_SUITE_P(
    Table, BadRecordingTest,
    ::testing::Values(
        BadRecording{"", ": the recording is empty"},
        BadRecording{"{\"seed\":1}\n",
                     ":1: not a Kindlewood recording (the first line must be {\"recording\": 2, ...})"},
        BadRecording{"{\"recording\":3,\"seed\":1,\"scene\":0,\"frameTime\":0.02}\n",
                     ":1: a recording of version 3; this game reads versions 1 and 2"},
        BadRecording{kHeader2 + "{\"frame\":3,\"pad\":\"Z\",\"down\":true}\n", ":2: unknown pad button \"Z\""},
        BadRecording{kHeader2 + "{\"frame\":3,\"pad\":\"A\",\"down\":true,\"actions\":\"Use\"}\n",
                     ":2: \"actions\" must be a list of action names"},
        BadRecording{kHeader2 + "{\"frame\":3,\"key\":\"F\",\"down\":true,\"actions\":[\"\"]}\n",
                     ":2: \"actions\" must be a list of action names"},
        BadRecording{kHeader2 + "{\"frame\":3,\"padStick\":[2,0]}\n", ":2: \"padStick\" must be within -1 to 1"},
        BadRecording{"{\"recording\":1,\"scene\":0,\"frameTime\":0.02}\n", ":1: missing \"seed\""},
        BadRecording{"{\"recording\":1,\"seed\":1,\"scene\":0,\"frameTime\":0}\n",
                     ":1: \"frameTime\" must be from 0.0001 to 1 second"},
        BadRecording{"{\"recording\":1,\"seed\":1,\"scene\":0,\"frameTime\":1e-45}\n",
                     ":1: \"frameTime\" must be from 0.0001 to 1 second"},
        BadRecording{"{\"recording\":1,\"seed\":1,\"scene\":-3,\"frameTime\":0.02}\n",
                     ":1: \"scene\" must be a scene index"},
        BadRecording{kHeader + "{\"frame\":3,\"joystick\":[1e300,0]}\n", ":2: \"joystick\" must be [x, y]"},
        BadRecording{kHeader + "{\"frame\":3,\"key\":\"Nope\",\"down\":true}\n", ":2: unknown key \"Nope\""},
        BadRecording{kHeader + "{\"frame\":3,\"pointer\":1,\"phase\":\"hover\",\"at\":[1,2]}\n",
                     ":2: \"phase\" must be \"down\", \"move\" or \"up\""},
        BadRecording{kHeader + "{\"frame\":3,\"joystick\":[1]}\n", ":2: \"joystick\" must be [x, y]"},
        BadRecording{kHeader + "{\"frame\":3,\"jump\":true}\n",
                     ":2: not an input event (expected key, pad, padStick, pointer, joystick, move or frameTime)"},
        BadRecording{
            kHeader +
                "{\"frame\":5,\"key\":\"A\",\"down\":true}\n{\"frame\":4,\"key\":\"A\",\"down\":false}\n",
            ":3: frames must not go back"},
        BadRecording{kHeader + "{\"frame\":5,\"end\":true}\n{\"frame\":6,\"key\":\"A\",\"down\":true}\n",
                     ":3: input after the end of the recording"},
        BadRecording{kHeader + std::string((1 << 20) + 1, ' ') + "\n", ":2: a line longer than 1 MB"}));

// Not a file of lines at all: a folder, a device that never ends, a FIFO that no one writes.
TEST(ReplayTest, ARecordingMustBeARegularFile) {
  // The process id keeps test processes that run at the same time apart, since mkfifo fails if the
  // path exists.
  const std::filesystem::path fifo =
      std::filesystem::path(::testing::TempDir()) / ("replay-fifo-" + std::to_string(::getpid()));
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::pair<std::filesystem::path, std::string> cases[] = {
      {"/", "it is a folder"}, {"/dev/zero", "not a regular file"}, {fifo, "not a regular file"}};
  for (const auto& [file, why] : cases) {
    // Opening a FIFO for reading normally waits for a writer, so the kind of file has to be
    // checked before a plain open; otherwise this test would hang instead of failing.
    const auto loaded = kw::LoadRecording(file);
    EXPECT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error, file.string() + ": the recording cannot be read (" + why + ")");
  }
  std::filesystem::remove(fifo);
}

}  // namespace

namespace {

// Stands for the window: polls its device at the start of every frame and feeds what it
// read through the automation, so that it is recorded.
class FakeWindow : public kw::System {
 public:
  // The automation must already be installed in the world when this system is added.
  explicit FakeWindow(kw::Automation& automation) : automation_(&automation) {}
  void Poll(kw::World& world) override {
    const std::uint64_t frame = world.time().frameCount;
    // Each press is released one frame later, so that the press in frame 9 counts as a new one and
    // not as a key still held.
    if (frame == 5 || frame == 9) automation_->FeedKey(kw::Key::Space, true);
    if (frame == 6 || frame == 10) automation_->FeedKey(kw::Key::Space, false);
  }

 private:
  // Not owned.
  kw::Automation* automation_;
};

// A key the window polled at the start of a frame reaches the behaviours in that frame, is
// recorded with that frame, and comes back in that frame in a replay.
TEST(ReplayTest, WindowInputReachesTheFramesThatPolledIt) {
  TempFile recording("rec.jsonl");
  // Returns the number of presses and the frame of the last one. It sets up the world itself
  // because the window has to be added between installing the automation and loading the scene,
  // which RunHeadless leaves no room for.
  const auto run = [&](kw::AutomationOptions options, bool withWindow) {
    kw::AutomationPlanResult planned = kw::PlanAutomation(options);
    EXPECT_TRUE(planned.ok()) << planned.error;
    kw::ComponentRegistry registry;
    registry.Add<kwtest::Walker>("Walker");
    kw::World world({.registry = &registry, .resourceRoots = {KW_FIXTURES_DIR "/automation"}});
    kw::Automation& automation = kw::Automation::Install(world, std::move(*planned.plan));
    if (withWindow) world.AddSystem<FakeWindow>(automation);  // after the input, as in the app
    EXPECT_TRUE(world.LoadScene(0));
    // Twelve frames reach past the last release in frame 10.
    for (int i = 0; i < 12 && !world.quitRequested(); ++i) world.Frame(1.0 / 60);
    automation.Finish();
    const Json walker = Json::parse(kw::DumpStateText(world))["objects"][0]["components"]["Walker"];
    return std::pair(walker["presses"].get<int>(), walker["lastPressFrame"].get<int>());
  };
  // Space goes down in frames 5 and 9: two presses, the last in frame 9. Input that reached the
  // walker a frame late would give 10.
  EXPECT_EQ(run({.record = recording.path()}, true), std::pair(2, 9));
  EXPECT_NE(recording.Read().find(R"({"frame":5,"key":"Space","down":true,"actions":["DialogueNext"]})"), std::string::npos) << recording.Read();
  // Without a window, the presses can come only from the recording.
  EXPECT_EQ(run({.replay = recording.path()}, false), std::pair(2, 9));
}

}  // namespace
