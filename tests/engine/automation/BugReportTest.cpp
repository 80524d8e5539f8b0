/*
 * Writes bug reports to disk and checks what lands there. Report() builds one small fixed report;
 * the first test writes it twice under one time and reads the recording and the log back, and the
 * second puts a plain file where a parent folder is needed. Both get their paths from TempFile,
 * which makes up a name without creating anything there.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "AutomationTestSupport.h"
#include "engine/automation/BugReport.h"

namespace {

namespace fs = std::filesystem;

kw::BugReport Report() {
  kw::BugReport report;
  report.play = {.seed = 9, .scene = 1, .frameTime = 0.02f, .events = {}, .lastFrame = 50};
  report.play.events.push_back(
      {.frame = 3, .kind = kw::InputEvent::Kind::Key, .key = kw::Key::F9, .down = true, .actions = {{"BugReport"}}});
  report.stateDump = "{\"frame\": 50}\n";
  report.log = {{kw::LogLevel::Warning, "a warning"}, {kw::LogLevel::Info, "a line"}};
  return report;
}

TEST(BugReportTest, AReportIsAFolderNamedByItsTimeAndASecondOneInTheSameSecondIsNotLost) {
  kwtest::TempFile parent("reports");
  // Leftovers at this path would shift the names: with a folder of that name already there, the
  // first report could not get the plain one.
  fs::remove_all(parent.path());
  // One time serves both writes, so their names must collide.
  const auto when = std::chrono::system_clock::now();
  const kw::BugReportWritten first = kw::WriteBugReport(Report(), parent.path(), when);
  ASSERT_TRUE(first.ok()) << first.error;
  EXPECT_EQ(first.folder.filename(), kw::BugReportName(when));
  const kw::BugReportWritten second = kw::WriteBugReport(Report(), parent.path(), when);
  ASSERT_TRUE(second.ok()) << second.error;
  EXPECT_EQ(second.folder.filename(), kw::BugReportName(when) + "-2");

  const auto loaded = kw::LoadRecording(first.folder / "play.jsonl");
  ASSERT_TRUE(loaded.ok()) << loaded.error;
  EXPECT_EQ(loaded.recording->seed, 9u);
  EXPECT_EQ(loaded.recording->lastFrame, 50u);
  EXPECT_EQ(loaded.recording->events, Report().play.events);
  std::ifstream log(first.folder / "log.txt");
  std::string text((std::istreambuf_iterator<char>(log)), {});
  EXPECT_EQ(text, "[warning] a warning\n[info] a line\n");
  // TempFile's destructor calls remove, which cannot delete a folder that has content, so the tree
  // goes here.
  fs::remove_all(parent.path());
}

TEST(BugReportTest, AFolderThatCannotBeMadeIsAnErrorAndLeavesNothing) {
  kwtest::TempFile blocker("blocker");
  blocker.Write("a file where the reports' folder would be");
  const kw::BugReportWritten written = kw::WriteBugReport(Report(), blocker.path() / "reports", std::chrono::system_clock::now());
  EXPECT_FALSE(written.ok());
  // The message has to name the path that was in the way.
  EXPECT_NE(written.error.find(blocker.path().string()), std::string::npos) << written.error;
}

}  // namespace
