#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/automation/Recording.h"
#include "engine/core/Log.h"

namespace kw {

// What a bug report holds: the play so far as a recording (its seed, scene, frame time and
// every input up to the frame of the report, so that --replay plays it back to that moment),
// the state dump of that frame, and the last lines of the log.
struct BugReport {
  Recording play;  // lastFrame: the frame of the report
  std::string stateDump;
  std::vector<LogRecord> log;
};

// The log lines as printed: "[level] message".
std::string LogText(const std::vector<LogRecord>& log);

// "2027-01-05_14-03-27": the local date and time a report is named by.
std::string BugReportName(std::chrono::system_clock::time_point when);

struct BugReportWritten {
  std::filesystem::path folder;  // written, when `error` is empty
  std::string error;
  bool ok() const { return error.empty(); }
};

// Writes the report into a new folder under `parent` named by `when` (with "-2", "-3", ...
// when that name is taken): play.jsonl, state.json and log.txt. Nothing is left half written
// under the final name: the files go into a temporary folder that is renamed at the end.
BugReportWritten WriteBugReport(const BugReport& report, const std::filesystem::path& parent,
                                std::chrono::system_clock::time_point when);

// The whole report as one JSON document, for the browser's download:
// {"bugReport": 1, "name", "recording": "<the play's lines>", "state": {...}, "log": "<lines>"}.
std::string BugReportDocument(const BugReport& report, std::chrono::system_clock::time_point when);

}  // namespace kw
