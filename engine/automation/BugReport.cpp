/*
 * Turns a bug report into files in a folder named by the time, or into one JSON document with the
 * same parts. WriteBugReport fills a hidden partial folder and renames it at the end, so a folder
 * under its final name holds all three files.
 */
#include "engine/automation/BugReport.h"

#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

namespace kw {

namespace {

bool WriteFile(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  // Closed before the check, since buffered text may reach the disk only now and a full disk would
  // show up here. A file that never opened fails the same check.
  out.close();
  return !out.fail();
}

}  // namespace

std::string LogText(const std::vector<LogRecord>& log) {
  std::string text;
  for (const LogRecord& record : log) text += std::string("[") + Log::LevelName(record.level) + "] " + record.message + "\n";
  return text;
}

std::string BugReportName(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  char name[32];
  // Hyphens stand in for the colons of the time, and the parts run from year to second, so names
  // sort by age.
  std::strftime(name, sizeof name, "%Y-%m-%d_%H-%M-%S", &local);
  return name;
}

BugReportWritten WriteBugReport(const BugReport& report, const std::filesystem::path& parent,
                                std::chrono::system_clock::time_point when) {
  std::error_code ec;
  std::filesystem::create_directories(parent, ec);
  if (ec) return {.folder = {}, .error = parent.string() + " cannot be made (" + ec.message() + ")"};
  const std::string name = BugReportName(when);
  std::filesystem::path folder = parent / name;
  // Further reports of the same second become NAME-2, NAME-3 and so on.
  for (int n = 2; std::filesystem::exists(folder, ec) && n < 1000; ++n) folder = parent / (name + "-" + std::to_string(n));
  // Sits beside the final folder, so the rename stays within one directory. What an interrupted
  // write left under this name is removed first.
  const std::filesystem::path partial = parent / ("." + folder.filename().string() + ".partial");
  std::filesystem::remove_all(partial, ec);
  std::filesystem::create_directory(partial, ec);
  if (ec) return {.folder = {}, .error = partial.string() + " cannot be made (" + ec.message() + ")"};
  const bool written = WriteFile(partial / "play.jsonl", RecordingText(report.play)) &&
                       WriteFile(partial / "state.json", report.stateDump) &&
                       WriteFile(partial / "log.txt", LogText(report.log));
  if (written) std::filesystem::rename(partial, folder, ec);
  if (!written || ec) {
    std::filesystem::remove_all(partial, ec);
    return {.folder = {}, .error = "the bug report could not be written to " + folder.string()};
  }
  return {.folder = folder, .error = {}};
}

std::string BugReportDocument(const BugReport& report, std::chrono::system_clock::time_point when) {
  // The state is parsed so that it nests as JSON, while the recording and the log stay plain
  // strings.
  nlohmann::ordered_json document = {{"bugReport", 1},
                                     {"name", BugReportName(when)},
                                     {"recording", RecordingText(report.play)},
                                     {"state", nlohmann::ordered_json::parse(report.stateDump, nullptr, false)},
                                     {"log", LogText(report.log)}};
  return document.dump(1) + "\n";
}

}  // namespace kw
