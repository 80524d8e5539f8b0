#include "engine/core/Log.h"

#include <deque>
#include <mutex>

#include <algorithm>
#include <cstdio>

namespace kw {

namespace {

struct LogState {
  LogLevel minimumLevel = LogLevel::Info;
  std::vector<LogCapture*> captures;  // newest last
  // The last lines, for a bug report; a world being prepared logs beside the window's thread.
  std::mutex recentMutex;
  std::deque<LogRecord> recent;
};

LogState& State() {
  static LogState state;
  return state;
}

std::string_view LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Print(LogLevel level, std::string_view message) {
  std::string line;
  line.reserve(message.size() + 12);
  line += '[';
  line += LevelName(level);
  line += "] ";
  line += message;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

namespace Log {

void Write(LogLevel level, std::string_view message) {
  LogState& state = State();
  if (level >= state.minimumLevel) {
    const std::lock_guard lock(state.recentMutex);
    state.recent.push_back({level, std::string(message)});
    if (state.recent.size() > kRecentLines) state.recent.pop_front();
  }
  bool print = true;
  if (!state.captures.empty()) {
    LogCapture& capture = *state.captures.back();
    capture.records_.push_back({level, std::string(message)});
    print = capture.echo_;
  }
  if (print && level >= state.minimumLevel) Print(level, message);
}

void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
void Info(std::string_view message) { Write(LogLevel::Info, message); }
void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Error(std::string_view message) { Write(LogLevel::Error, message); }

void SetMinimumLevel(LogLevel level) { State().minimumLevel = level; }

std::vector<LogRecord> RecentLines() {
  LogState& state = State();
  const std::lock_guard lock(state.recentMutex);
  return {state.recent.begin(), state.recent.end()};
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}
LogLevel MinimumLevel() { return State().minimumLevel; }

}  // namespace Log

LogCapture::LogCapture(bool echo) : echo_(echo) { State().captures.push_back(this); }

LogCapture::~LogCapture() {
  auto& captures = State().captures;
  captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  return std::any_of(records_.begin(), records_.end(), [&](const LogRecord& record) {
    return record.level == level && record.message.find(text) != std::string::npos;
  });
}

std::size_t LogCapture::Count(LogLevel level) const {
  return static_cast<std::size_t>(std::count_if(
      records_.begin(), records_.end(),
      [&](const LogRecord& record) { return record.level == level; }));
}

}  // namespace kw
