/*
 * Checks which log records reach stderr, and how a LogCapture diverts them. Printed() collects the
 * stderr output of one callback, so tests compare whole lines including the level tag. The minimum
 * level is shared by the whole process, so the fixture saves it before each test and puts it back
 * afterwards.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

class LogTest : public testing::Test {
 protected:
  void SetUp() override { savedLevel_ = Log::MinimumLevel(); }
  void TearDown() override { Log::SetMinimumLevel(savedLevel_); }

  // Everything the log printed to stderr while `write` ran.
  template <class F>
  static std::string Printed(F write) {
    // GoogleTest allows one stderr capture at a time, so calls to Printed() must not be nested.
    testing::internal::CaptureStderr();
    write();
    return testing::internal::GetCapturedStderr();
  }

 private:
  LogLevel savedLevel_ = LogLevel::Info;
};

TEST_F(LogTest, PrintsOneTaggedLinePerRecord) {
  Log::SetMinimumLevel(LogLevel::Debug);
  const std::string printed = Printed([] {
    Log::Debug("a");
    Log::Info("火焰熄灭了");
    Log::Warning("c d");
    Log::Error("e");
    Log::Write(LogLevel::Info, "f");
  });
  EXPECT_EQ(printed, "[debug] a\n[info] 火焰熄灭了\n[warning] c d\n[error] e\n[info] f\n");
}

TEST_F(LogTest, DefaultMinimumLevelHidesDebugLines) {
  // Holds only while no earlier test leaves the level changed, which TearDown() ensures.
  EXPECT_EQ(Log::MinimumLevel(), LogLevel::Info);
  EXPECT_EQ(Printed([] {
              Log::Debug("hidden");
              Log::Info("shown");
            }),
            "[info] shown\n");
}

TEST_F(LogTest, MinimumLevelHidesLinesButCapturesSeeEveryRecord) {
  Log::SetMinimumLevel(LogLevel::Warning);
  EXPECT_EQ(Printed([] {
              Log::Info("quiet");
              Log::Warning("loud");
              Log::Error("louder");
            }),
            "[warning] loud\n[error] louder\n");

  // The level is still Warning here, yet the capture gets Debug and Info: the minimum applies to
  // printing, not to capturing.
  LogCapture capture;
  Log::Debug("d");
  Log::Info("i");
  EXPECT_EQ(capture.Count(LogLevel::Debug), 1u);
  EXPECT_EQ(capture.Count(LogLevel::Info), 1u);
}

TEST_F(LogTest, CaptureKeepsRecordsAndPrintsNothing) {
  LogCapture capture;
  const std::string printed = Printed([] {
    Log::Info("hello");
    Log::Error("bad file 木头.json");
    Log::Error("second");
  });
  EXPECT_EQ(printed, "");

  ASSERT_EQ(capture.records().size(), 3u);
  EXPECT_EQ(capture.records()[0].level, LogLevel::Info);
  EXPECT_EQ(capture.records()[1].message, "bad file 木头.json");
  // Contains() needs both the level and a part of the message to match; the same text under Info
  // is not found.
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "木头"));
  EXPECT_FALSE(capture.Contains(LogLevel::Info, "木头"));
  EXPECT_FALSE(capture.Contains(LogLevel::Error, "missing"));
  EXPECT_EQ(capture.Count(LogLevel::Error), 2u);
  EXPECT_EQ(capture.Count(LogLevel::Warning), 0u);

  capture.Clear();
  EXPECT_TRUE(capture.records().empty());
  Log::Warning("after");
  EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
}

TEST_F(LogTest, EchoingCaptureAlsoPrints) {
  LogCapture capture(/*echo=*/true);
  EXPECT_EQ(Printed([] { Log::Warning("both"); }), "[warning] both\n");
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "both"));
}

// Captures nest like a stack: a record goes to the innermost one and is not passed on, so `outer`
// stays empty until `inner` is destroyed. With both gone, printing resumes.
TEST_F(LogTest, NewestCaptureTakesRecordsUntilItEnds) {
  {
    LogCapture outer;
    {
      LogCapture inner;
      Log::Info("to inner");
      EXPECT_EQ(inner.records().size(), 1u);
      EXPECT_TRUE(outer.records().empty());
    }
    Log::Info("to outer");
    ASSERT_EQ(outer.records().size(), 1u);
    EXPECT_EQ(outer.records()[0].message, "to outer");
  }
  EXPECT_EQ(Printed([] { Log::Info("to stderr"); }), "[info] to stderr\n");
}

}  // namespace
}  // namespace kw
