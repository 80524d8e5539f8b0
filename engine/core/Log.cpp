/*
 * Sends each message through one write call that feeds up to three places: a bounded list of
 * recent lines, the newest live capture, and stderr. All three paths consult one process-wide
 * state, which also holds the minimum level. Messages are stored as given and escaped only on the
 * way to stderr, byte by byte where they are not well-formed UTF-8. Captures register their own
 * address when built and remove it when destroyed.
 */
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

// The static is built at the first call, so code that logs while other globals are still being
// constructed finds it ready.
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

// The length of the UTF-8 sequence that starts `text` (shortest forms only, no surrogates,
// at most U+10FFFF), or 0 when it does not start with one.
std::size_t Utf8SequenceLength(std::string_view text) {
  // Byte 0 is read at once, so the text must not be empty. The bytes E4 B8 AD give 3: the lead E4
  // sets the length, B8 is in the second byte's range and AD is a valid continuation.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned int low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // After E0, a second byte below A0 would spell a character that fits in two bytes; after ED,
    // one above 9F would make a surrogate.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The size test runs first, so a sequence cut off at the end of the text gives 0 without reading
  // past it.
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

void Print(LogLevel level, std::string_view message) {
  std::string line;
  // The longest prefix, "[warning] ", takes 10 characters and the line break 1, so 12 is enough
  // unless escapes lengthen the message.
  line.reserve(message.size() + 12);
  line += '[';
  line += LevelName(level);
  line += "] ";
  line += Printable(message);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = Utf8SequenceLength(text.substr(i));
    // An escape character (1B) is valid one-byte UTF-8 but lies below 20 hex, so it fails here and
    // comes out as \x1b.
    if (length > 0 && (c >= 0x20 || c == '\n' || c == '\t') && c != 0x7F) {
      out.append(text.substr(i, length));
      i += length;
      continue;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
    // Only one byte is skipped, so a valid character right after a bad byte is still recognised.
    ++i;
  }
  return out;
}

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
    // Only the newest capture gets the record; older ones miss whatever is written while it lives.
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
  // Removal goes by address, not by popping the last entry, so captures may end in any order.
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
