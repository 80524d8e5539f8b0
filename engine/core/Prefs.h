#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace kw {

// The preference store: string keys to string values, kept in one JSON file
// (a JSON object of strings). Never throws; problems go to the log.
//
// A store is written only by a process that read it: a file that exists but cannot be read
// (permission denied, not a regular file) is left exactly as it is, and one that has no write
// permission is respected. Either way the play goes on with the store in memory and
// `problem()` says what the player should be told.
class Prefs {
 public:
  // Whether this process may write the file, decided when it is read.
  enum class Access {
    Writable,    // read (or absent, or corrupt and kept aside): Save writes it
    ReadOnly,    // read, but the file may not be written: Save keeps it as it is
    Unreadable,  // could not be read: never written by this process; Save fails
  };

  // Reads the file. A missing file gives an empty store. A corrupt one (not JSON, or
  // not an object of strings) is moved aside to "<file>.corrupt" (or ".corrupt.1", ".2",
  // ...: an older kept copy is never overwritten) with one warning, and the store starts
  // empty and dirty, so the next Save writes a good file again.
  explicit Prefs(std::filesystem::path file);

  // $XDG_CONFIG_HOME/kindlewood/prefs.json, else $HOME/.config/kindlewood/prefs.json,
  // else ./kindlewood-prefs.json.
  static std::filesystem::path DefaultPath();

  const std::filesystem::path& path() const { return file_; }

  const std::map<std::string, std::string>& values() const { return values_; }
  bool HasKey(const std::string& key) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  // These change the store in memory only; any real change makes it dirty.
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  void DeleteAll();

  Access access() const { return access_; }
  // What the player should be told about the store (that it could not be read, or that the
  // play's changes are not kept), or empty when all is well.
  const std::string& problem() const { return problem_; }

  // Writes the file if the store changed since the last save, so that a crash at any
  // moment leaves either the old or the new file: "<file>.tmp" is written and synced
  // in the same folder, then renamed over the file. On failure logs an error (once while
  // the same failure repeats), leaves the old file as it was and returns false. A read-only
  // store is not written (true); an unreadable one is not written either (false).
  bool Save();
  bool dirty() const { return dirty_; }

  // The write-when-changed save, called once a frame: writes (through Save) only when the
  // store is dirty and at least `minInterval` seconds of `nowSeconds` (any steady clock)
  // have passed since the last write, so a burst of changes costs one write. Returns
  // false only when a write was tried and failed.
  bool SaveIfDue(double nowSeconds, double minInterval = 0.25);

  // Called after every successful write of the file (a browser build syncs its storage).
  void SetAfterWrite(std::function<void()> hook) { afterWrite_ = std::move(hook); }

 private:
  void Load();

  std::filesystem::path file_;
  std::map<std::string, std::string> values_;
  bool dirty_ = false;
  Access access_ = Access::Writable;
  std::string problem_;
  std::string lastError_;  // the last failed save's reason, logged once
  std::optional<double> lastWrite_;  // the SaveIfDue clock at the last write it made
  std::function<void()> afterWrite_;
};

}  // namespace kw
