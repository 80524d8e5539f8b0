#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/DataError.h"
#include "engine/data/ObjectBuilder.h"
#include "engine/dialogue/DialogueBox.h"
#include "engine/dialogue/DialogueComponents.h"
#include "engine/dialogue/Flowchart.h"
#include "engine/ui/UiTestSupport.h"
#include "engine/ui/UiText.h"

namespace {

using kw::Key;

// What the dialogue's call commands reach: "Notebook.Write" with a text, "Notebook.Tick".
class Notebook : public kw::Behaviour {
 public:
  // Data reaches these methods by the registered names, as in "Notebook.Write". The error test
  // below expects the names in this order, "Write, Tick".
  static void Reflect(kw::TypeBuilder<Notebook>& t) {
    t.Operation("Write", &Notebook::Write).Operation("Tick", &Notebook::Tick);
  }
  void Write(std::string_view text) { notes.emplace_back(text); }
  void Tick() { notes.emplace_back("tick"); }
  std::vector<std::string> notes;
};

// The fixture talk (tests/fixtures/ui/Prefabs/Talk): a canvas with a dialogue box, a flowchart, a notebook
// and a button bound to the block "greet", at 60 frames per second.
class FlowchartTest : public ::testing::Test {
 protected:
  // The component types must be registered before the prefab is instantiated, because the prefab
  // names them in its data. The pointers found afterwards are not owned here; they stay valid only
  // while the world keeps those objects.
  FlowchartTest() {
    kw::RegisterDialogueComponents(w.registry);
    w.registry.Add<Notebook>("Notebook");
    root = w.world.Instantiate("Prefabs/Talk");
    flowchart = w.world.FindObjectOfType<kw::Flowchart>();
    box = w.world.FindObjectOfType<kw::DialogueBox>();
    book = w.world.FindObjectOfType<Notebook>();
  }

  // At 60 frames per second, Frames(60) is one second.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.Frame();
  }
  // Takes two frames: the press is seen in the first and the release in the second. Two calls in a
  // row with the same key therefore count as two separate presses.
  void Press(Key key) {
    w.input.FeedKey(key, true);
    w.Frame();
    w.input.FeedKey(key, false);
    w.Frame();
  }
  // The point is worked out before the finger goes down, since the tap itself may hide or move the
  // object. Like Press, it uses two frames, one for down and one for up.
  void Tap(const std::string& path) {
    const kw::Vec2 at = w.CentreOf(path);
    w.Down(3, at);
    w.Frame();
    w.Up(3, at);
    w.Frame();
  }
  // The path is relative to the dialogue panel, and the object named must carry a UiText, because
  // the component is used without a null check.
  std::string Shown(const std::string& path) {
    return w.Object("Talk/Dialogue/Panel/" + path).GetComponent<kw::UiText>()->text();
  }
  // Runs "ask" up to its choices.
  void AskAndWaitForChoices() {
    // A failed ASSERT leaves only this helper; the calling test goes on after it.
    ASSERT_TRUE(flowchart->ExecuteBlock("ask"));
    Frames(2);
    Press(Key::Space);  // the rest of the line at once
    Press(Key::Space);  // on to the menu
    ASSERT_EQ(box->chosen(), kw::DialogueBox::kNoChoice);
    ASSERT_TRUE(w.world.Find("Talk/Dialogue/Panel/Choice2"));
  }

  kwtest::UiWorld w;
  kw::SceneObject* root = nullptr;
  kw::Flowchart* flowchart = nullptr;
  kw::DialogueBox* box = nullptr;
  Notebook* book = nullptr;
};

TEST_F(FlowchartTest, SayRevealsItsLineLetterByLetterAndWaitsForAKeyBeforeTheNext) {
  ASSERT_NE(root, nullptr);
  ASSERT_TRUE(flowchart->ExecuteBlock("greet"));
  EXPECT_TRUE(kw::IsDialogueOpen(w.world));
  EXPECT_EQ(Shown("Speaker"), "Ann");
  Frames(12);  // 0.2 s at 10 letters a second: two letters, their colour tag closed
  EXPECT_EQ(Shown("Text"), "<color=#ff0000>Hi</color>");
  Press(Key::Space);  // shows the rest, does not go on
  EXPECT_EQ(Shown("Text"), "<color=#ff0000>Hi</color> there");
  Frames(60);
  EXPECT_EQ(Shown("Text"), "<color=#ff0000>Hi</color> there") << "a shown line waits";
  Press(Key::Enter);
  // At the same ten letters a second, "Bye" needs 0.3 s, which is 18 frames, so 30 are enough.
  Frames(30);
  EXPECT_EQ(Shown("Text"), "Bye");
  // The block counts as running while its last line waits to be dismissed.
  EXPECT_EQ(flowchart->runningBlock(), "greet");
  Tap("Talk/Dialogue/Panel");  // a tap anywhere goes on
  EXPECT_FALSE(flowchart->isRunning());
  EXPECT_FALSE(kw::IsDialogueOpen(w.world));
  EXPECT_EQ(w.world.Find("Talk/Dialogue/Panel"), nullptr) << "the box closes with its block";
}

TEST_F(FlowchartTest, MenuRunsTheBlockOfTheChoiceTakenByTapNumberOrArrows) {
  struct Case {
    const char* how;
    std::vector<std::string> notes;
  };
  // Choices are numbered from zero on screen objects but from one on the keyboard: Choice1 is the
  // second entry, "Right", while key 1 takes the first. Only "right" has a wait, followed by the
  // note "late".
  const Case cases[] = {{"tap", {"right", "late"}}, {"key 1", {"left"}}, {"arrows", {"left"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // The cases share one world, so the notes of the case before must go first.
    book->notes.clear();
    AskAndWaitForChoices();
    EXPECT_EQ(w.Object("Talk/Dialogue/Panel/Choice1/Label").GetComponent<kw::UiText>()->text(), "Right");
    EXPECT_EQ(w.world.Find("Talk/Dialogue/Panel/Choice3"), nullptr)
        << "three choices, the fourth button hidden";
    const std::string how = c.how;
    if (how == "tap") {
      Tap("Talk/Dialogue/Panel/Choice1");
    } else if (how == "key 1") {
      Press(Key::Digit1);
    } else {
      // The selection starts on choice 0, so two steps down reach index 2, the third entry.
      Press(Key::DownArrow);
      Press(Key::DownArrow);  // on "Up", whose block jumps to "left"
      EXPECT_EQ(box->selectedChoice(), 2);
      Press(Key::Enter);
    }
    // 70 frames are about 1.17 s, enough for "late" to be written. In the other cases the extra
    // time shows that nothing more is noted after the jump.
    Frames(70);  // past the one second wait of "right"
    EXPECT_EQ(book->notes, c.notes) << "a jump leaves the rest of its block";
    EXPECT_FALSE(flowchart->isRunning());
  }
}

TEST_F(FlowchartTest, UnknownBlockAndABlockAskedForWhileAnotherRunsAreRefused) {
  // WithBlock finds the flowchart that holds a block of this name, and gives null when there is
  // none.
  EXPECT_EQ(kw::Flowchart::WithBlock(w.world, "greet"), flowchart);
  EXPECT_EQ(kw::Flowchart::WithBlock(w.world, "nowhere"), nullptr);
  kw::LogCapture log;
  // An unknown name is logged as an error, while asking during a running block, further down, is
  // only a warning. Both return false and change nothing.
  EXPECT_FALSE(flowchart->ExecuteBlock("nowhere"));
  EXPECT_TRUE(log.Contains(kw::LogLevel::Error, "no block \"nowhere\""));
  EXPECT_FALSE(flowchart->isRunning());
  EXPECT_FALSE(kw::IsDialogueOpen(w.world));

  ASSERT_TRUE(flowchart->ExecuteBlock("greet"));
  // Three frames are 0.05 s, so the first line is still being revealed when the second block is
  // asked for.
  Frames(3);
  EXPECT_FALSE(flowchart->ExecuteBlock("tick"));
  EXPECT_TRUE(log.Contains(kw::LogLevel::Warning, "\"greet\" is running"));
  EXPECT_TRUE(book->notes.empty());
  EXPECT_EQ(flowchart->runningBlock(), "greet");
  // The first press completes the line and the second moves on to "Bye", just as if the refused
  // request had never been made.
  Press(Key::Space);
  Press(Key::Space);
  Frames(30);
  EXPECT_EQ(Shown("Text"), "Bye") << "the running block goes on untouched";
}

TEST_F(FlowchartTest, ButtonBoundInDataRunsItsBlockAndTheOpenBoxTakesTheNextTap) {
  Tap("Talk/TalkButton");
  EXPECT_EQ(flowchart->runningBlock(), "greet");
  EXPECT_EQ(Shown("Speaker"), "Ann");
  // The box covers the screen: a tap where the button is goes to the box.
  Tap("Talk/TalkButton");
  EXPECT_EQ(Shown("Text"), "<color=#ff0000>Hi</color> there");

  // A block of calls only runs through at once.
  Press(Key::Space);
  Frames(30);
  Press(Key::Space);
  ASSERT_FALSE(flowchart->isRunning());
  // Returns true although nothing is running afterwards: with no line, wait or menu to hold it,
  // the block finishes inside this call, without a frame.
  EXPECT_TRUE(flowchart->ExecuteBlock("tick"));
  EXPECT_EQ(book->notes, std::vector<std::string>{"tick"});
  EXPECT_FALSE(flowchart->isRunning());
}

// Names in data are checked when the scene is built: the error names the file, the object,
// the field and the operation.
TEST_F(FlowchartTest, BadOperationOrBlockNameInDataIsADataError) {
  struct Case {
    const char* component;
    const char* field;
    const char* problem;
  };
  const Case cases[] = {
      {R"({"type": "Flowchart", "blocks": {"b": [{"call": "Notebook.Erase"}]}})",
       "Flowchart.blocks.b[0].call", "unknown operation \"Notebook.Erase\" (Notebook registers Write, Tick)"},
      {R"({"type": "Flowchart", "blocks": {"b": [{"say": "x"}, {"call": "GameManager.EndingA"}]}})",
       "Flowchart.blocks.b[1].call", "no component type \"GameManager\""},
      {R"({"type": "ButtonCall", "call": "Notebook.Erase"})", "ButtonCall.call",
       "unknown operation \"Notebook.Erase\""},
      {R"({"type": "ButtonCall", "call": "Tick"})", "ButtonCall.call", "write \"TypeName.Operation\""},
      {R"({"type": "Flowchart", "blocks": {"b": [{"jump": "c"}]}})", "Flowchart.blocks.b[0].jump",
       "no block \"c\""},
      {R"({"type": "Flowchart", "blocks": {"b": [{"menu": [{"text": "only", "block": "b"}]}]}})",
       "Flowchart.blocks.b[0].menu", "two to four choices, found 1"},
      {R"({"type": "Flowchart", "blocks": {"b": [{"say": "x", "wait": 1}]}})", "Flowchart.blocks.b[0]",
       "found both say and wait"},
      // Jumps that go round without a line, a menu or a wait would hang the game.
      {R"({"type": "Flowchart", "blocks": {"b": [{"jump": "b"}]}})", "Flowchart.blocks.b",
       "the jumps b -> b go round"},
      {R"({"type": "Flowchart", "blocks": {"a": [{"say": "x"}], "b": [{"call": "Notebook.Tick"}, {"jump": "c"}],
          "c": [{"wait": 0}, {"jump": "d"}], "d": [{"jump": "b"}, {"say": "never shown"}]}})",
       "Flowchart.blocks.b", "the jumps b -> c -> d -> b go round"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    const auto scene = nlohmann::json::parse(R"({"objects": [{"name": "Story", "components": [)" +
                                             std::string(c.component) + "]}]}");
    try {
      kw::ObjectBuilder(w.world).BuildScene(scene, "Scenes/Bad.json");
      ADD_FAILURE() << "no error";
    } catch (const kw::DataError& e) {
      EXPECT_EQ(e.file(), "Scenes/Bad.json");
      EXPECT_EQ(e.objectPath(), "Story");
      EXPECT_EQ(e.field(), c.field);
      EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.problem();
    }
  }
}

// Cycles that wait somewhere are dialogue, not hangs: a line, a menu or a wait in the round.
TEST_F(FlowchartTest, JumpsThatGoRoundThroughALineOrAWaitAreRead) {
  for (const char* blocks : {R"({"a": [{"say": "again?"}, {"jump": "b"}], "b": [{"jump": "a"}]})",
                             R"({"a": [{"wait": 0.5}, {"jump": "a"}]})",
                             R"({"a": [{"menu": [{"text": "1", "block": "a"}, {"text": "2", "block": "b"}]}],
                                 "b": [{"jump": "a"}]})"}) {
    SCOPED_TRACE(blocks);
    const auto scene = nlohmann::json::parse(R"({"objects": [{"name": "Story", "components": [{"type": "Flowchart", "blocks": )" +
                                             std::string(blocks) + "}]}]}");
    EXPECT_NO_THROW(kw::ObjectBuilder(w.world).BuildScene(scene, "Scenes/Round.json"));
  }
}

// A block made in code can still go round, with lines that show nothing or no box to show them:
// the run ends with a warning instead of holding the frame for good.
TEST_F(FlowchartTest, ARunThatCannotShowItsLinesEndsWithAWarning) {
  flowchart->blocks.list = {{"a", {{.kind = kw::DialogueCommand::Kind::Say, .text = "hello"},
                                   {.kind = kw::DialogueCommand::Kind::Jump, .block = "a"}}}};
  box->gameObject().SetActive(false);
  flowchart->dialogueBox = {};
  kw::SceneObject& boxObject = box->gameObject();
  w.world.Destroy(boxObject);
  Frames(1);
  kw::LogCapture log;
  EXPECT_TRUE(flowchart->ExecuteBlock("a"));
  Frames(3);
  EXPECT_FALSE(flowchart->isRunning());
  EXPECT_TRUE(log.Contains(kw::LogLevel::Warning, "no dialogue box"));
}

TEST_F(FlowchartTest, ARunThatGoesRoundWithoutWaitingIsEnded) {
  flowchart->blocks.list = {{"a", {{.kind = kw::DialogueCommand::Kind::Call, .text = ""},
                                   {.kind = kw::DialogueCommand::Kind::Jump, .block = "b"}}},
                            {"b", {{.kind = kw::DialogueCommand::Kind::Jump, .block = "a"}}}};
  kw::LogCapture log;
  EXPECT_TRUE(flowchart->ExecuteBlock("a"));
  Frames(2);
  EXPECT_FALSE(flowchart->isRunning());
  EXPECT_TRUE(log.Contains(kw::LogLevel::Warning, "goes round without waiting"));
}

}  // namespace
