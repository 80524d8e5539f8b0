#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kw {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogRecord {
  LogLevel level;
  std::string message;
};

// The text with every byte that would not show as itself in a terminal written as \xNN: control
// characters other than line breaks and tabs, and bytes that are not UTF-8. Valid UTF-8 (the
// Chinese texts too) passes unchanged. For messages that quote outside data.
std::string Printable(std::string_view text);

// The debug log. Lines go to stderr as "[level] message", the message made Printable (a
// capture keeps it byte for byte); messages are UTF-8.
namespace Log {
void Write(LogLevel level, std::string_view message);
void Debug(std::string_view message);
void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);

// Lines below this level are not printed (default Info). Captures still see every record.
void SetMinimumLevel(LogLevel level);
LogLevel MinimumLevel();

// The last kRecentLines lines of at least the minimum level, oldest first (captured ones too).
inline constexpr std::size_t kRecentLines = 200;
std::vector<LogRecord> RecentLines();
// "debug", "info", "warning", "error": as printed.
const char* LevelName(LogLevel level);
}  // namespace Log

// Collects log records for a test. While at least one capture is alive, records go to
// the newest one and are not printed, unless that capture was made with echo = true.
class LogCapture {
 public:
  explicit LogCapture(bool echo = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogRecord>& records() const { return records_; }
  // Some record of that level contains the text.
  bool Contains(LogLevel level, std::string_view text) const;
  std::size_t Count(LogLevel level) const;
  void Clear() { records_.clear(); }

 private:
  friend void Log::Write(LogLevel, std::string_view);

  bool echo_;
  std::vector<LogRecord> records_;
};

}  // namespace kw
