/*
 * Parses automation scripts and checks the commands, or the exact error message, that come out.
 * Good scripts go through ParseScript as text and are compared field by field, in the order in
 * which they would run. Bad lines come from a table and are each set into an otherwise good
 * script. ParseScriptFile is tried on paths that cannot be read, where the message gives the path
 * and the reason instead of a line. Nothing is executed, so no world is needed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "engine/automation/Script.h"

namespace {

using Kind = kw::ScriptCommand::Kind;

// The commands are deliberately out of order in the text, and two pairs share a time. Spaces
// inside names, an indented line and a trailing comment are covered along the way.
TEST(ScriptTest, CommandsRunInOrderOfTimeWithTiesInFileOrder) {
  const auto parsed = kw::ParseScript(
      "# a run\n"
      "at 2.0 key up D\n"
      "\n"
      "at 1.5 key down d   # key names ignore case\n"
      "at 3 tap HUD/Pick Up Button\n"
      "at 1.5 joystick -1 0.5\n"
      "  at 4.5 move Bush (2) 3.5 -2\n"
      "at 0 dump out/state one.json\n"
      "at 3 quit\n",
      "run.txt");
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  // A reference into the parsed result, which therefore has to stay alive to the end of the test.
  const auto& c = parsed.script->commands;
  ASSERT_EQ(c.size(), 7u);
  std::vector<int> lines;
  for (const auto& command : c) lines.push_back(command.line);
  // Sorted by time, the lines are 8 (0 s), 4 and 6 (1.5 s), 2 (2 s), 5 and 9 (3 s), then 7 (4.5
  // s). Comments and blank lines give no command but still count as lines. The sort has to be
  // stable: otherwise the quit could come before the tap of the same time.
  EXPECT_EQ(lines, (std::vector<int>{8, 4, 6, 2, 5, 9, 7}));

  EXPECT_EQ(c[0].kind, Kind::Dump);
  EXPECT_EQ(c[0].file, "out/state one.json");
  EXPECT_EQ(c[1].kind, Kind::Key);
  EXPECT_EQ(c[1].key, kw::Key::D);
  EXPECT_TRUE(c[1].down);
  EXPECT_DOUBLE_EQ(c[1].time, 1.5);
  EXPECT_EQ(c[2].kind, Kind::Joystick);
  EXPECT_EQ(c[2].value, kw::Vec2(-1, 0.5f));
  EXPECT_FALSE(c[3].down);
  EXPECT_EQ(c[4].kind, Kind::Tap);
  EXPECT_EQ(c[4].target, "HUD/Pick Up Button");
  EXPECT_EQ(c[5].kind, Kind::Quit);
  EXPECT_EQ(c[6].kind, Kind::Move);
  // The last two words of a move are x and y, and what stands before them is the name, so a name
  // may contain spaces and end in a number in brackets.
  EXPECT_EQ(c[6].target, "Bush (2)");
  EXPECT_EQ(c[6].value, kw::Vec2(3.5f, -2));
}

// The line has no line break, and the error leaves out the file and line prefix; the test adds
// both.
struct BadLine {
  const char* line;
  const char* error;
};

class BadScriptLineTest : public ::testing::TestWithParam<BadLine> {};

// The bad line is the third; the two before it are good, so the number names the line.
TEST_P(BadScriptLineTest, IsAnsweredWithTheFileAndLine) {
  const std::string text = std::string("at 1 key down A\n# fine\n") + GetParam().line + "\nat 9 quit\n";
  const auto parsed = kw::ParseScript(text, "bad.txt");
  EXPECT_FALSE(parsed.ok());
  // Comparing the whole message also shows that the first two lines raised no error of their own.
  EXPECT_EQ(parsed.error, std::string("bad.txt:3: ") + GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadScriptLineTest,
    ::testing::Values(
        BadLine{"jump 1", "expected 'at TIME COMMAND', found 'jump'"},
        BadLine{"at", "missing the time in seconds after 'at'"},
        BadLine{"at soon quit", "'soon' is not a number (the time in seconds after 'at')"},
        BadLine{"at 1.5s quit", "'1.5s' is not a number (the time in seconds after 'at')"},
        BadLine{"at nan quit", "'nan' is not a number (the time in seconds after 'at')"},
        BadLine{"at -1 quit", "the time must not be negative, found -1"},
        BadLine{"at 1", "missing the command after the time"},
        BadLine{"at 1 jump",
                "unknown command 'jump' (expected key, pad, tap, press, release, joystick, move, dump, "
                "screenshot or quit)"},
        BadLine{"at 1 Key down A",
                "unknown command 'Key' (expected key, pad, tap, press, release, joystick, move, dump, "
                "screenshot or quit)"},
        BadLine{"at 1 key", "key: missing 'down' or 'up'"},
        BadLine{"at 1 key sideways A", "key: expected 'down' or 'up', found 'sideways'"},
        BadLine{"at 1 key down", "key: missing the key name"},
        BadLine{"at 1 key down Shiftt", "unknown key 'Shiftt'"},
        BadLine{"at 1 key down A B", "unexpected 'B' after the key command"},
        BadLine{"at 1 tap", "tap: missing the element (an object name or path)"},
        BadLine{"at 1 press   # nothing", "press: missing the element (an object name or path)"},
        BadLine{"at 1 release", "release: missing the element (an object name or path)"},
        BadLine{"at 1 joystick 1", "missing the joystick's y"},
        BadLine{"at 1 joystick left 0", "'left' is not a number (the joystick's x)"},
        BadLine{"at 1 joystick 2 0", "joystick: x must be between -1 and 1, found 2"},
        BadLine{"at 1 joystick 0 0 0", "unexpected '0' after the joystick command"},
        BadLine{"at 1 move", "move: missing the object and its position (move OBJECT X Y)"},
        BadLine{"at 1 move 3 4", "move: missing the object (a name or path) before X Y"},
        BadLine{"at 1 move Player 3",
                "move: expected 'move OBJECT X Y' (an object name or path and a world position)"},
        BadLine{"at 1 move Player x 4", "'x' is not a number (move: x)"},
        BadLine{"at 1 move Player 3 up", "'up' is not a number (move: y)"},
        // A float cannot hold it (converting it would be undefined).
        BadLine{"at 1 move Player 1e300 0", "move: the position is farther than 1e9 units from the origin"},
        BadLine{"at 1 dump", "dump: missing the file name"},
        BadLine{"at 1 screenshot", "screenshot: missing the file name"},
        BadLine{"at 1 quit now", "unexpected 'now' after the quit command"},
        BadLine{"at 1 pad", "pad: missing 'down', 'up' or 'stick'"},
        BadLine{"at 1 pad hold A", "pad: expected 'down', 'up' or 'stick', found 'hold'"},
        BadLine{"at 1 pad down", "pad: missing the button name"},
        BadLine{"at 1 pad down Z", "unknown pad button 'Z'"},
        BadLine{"at 1 pad up A B", "unexpected 'B' after the pad command"},
        BadLine{"at 1 pad stick 1", "missing the pad stick's y"},
        BadLine{"at 1 pad stick 0 -1.5", "pad stick: y must be between -1 and 1, found -1.5"}));

// Button names ignore case, as key names do: rt is the right trigger.
TEST(ScriptTest, PadCommandsNameAButtonOrTheStick) {
  const auto parsed = kw::ParseScript("at 1 pad down rt\nat 2 pad up LB\nat 3 pad stick 0.5 -1\n", "pad.txt");
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  const auto& c = parsed.script->commands;
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].kind, Kind::Pad);
  EXPECT_EQ(c[0].button, kw::PadButton::RightTrigger);
  EXPECT_TRUE(c[0].down);
  // The description is the command as a script would write it, without its time.
  EXPECT_EQ(kw::DescribeCommand(c[1]), "pad up LB");
  EXPECT_EQ(c[2].kind, Kind::PadStick);
  EXPECT_EQ(c[2].value, kw::Vec2(0.5f, -1));
}

TEST(ScriptTest, AFileThatCannotBeReadIsNamed) {
  const auto parsed = kw::ParseScriptFile("/no/such/folder/run.txt");
  EXPECT_FALSE(parsed.ok());
  // The reason in brackets is the system's own text for a missing file.
  EXPECT_EQ(parsed.error, "/no/such/folder/run.txt: the script cannot be read (No such file or directory)");
  // A folder or a file whose reading fails is not an empty script.
  EXPECT_EQ(kw::ParseScriptFile("/").error, "/: the script cannot be read (it is a folder)");
  // On Linux this counts as a regular file and can be opened, but reading from its start fails
  // because nothing is mapped at address 0. It therefore gets past the check on the kind of file
  // and reaches the error for a failed read.
  EXPECT_EQ(kw::ParseScriptFile("/proc/self/mem").error,
            "/proc/self/mem: the script cannot be read (reading failed)");
  // Only regular files: a device never ends, a FIFO without a writer would wait for good.
  EXPECT_EQ(kw::ParseScriptFile("/dev/zero").error, "/dev/zero: the script cannot be read (not a regular file)");
  // The name differs from the one in the replay test, and the process id keeps parallel runs
  // apart.
  const std::filesystem::path fifo = std::filesystem::path(::testing::TempDir()) / ("script-fifo-" + std::to_string(::getpid()));
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The FIFO must be refused without waiting for a writer, since this test never opens one.
  EXPECT_EQ(kw::ParseScriptFile(fifo).error, fifo.string() + ": the script cannot be read (not a regular file)");
  std::filesystem::remove(fifo);
}

}  // namespace
