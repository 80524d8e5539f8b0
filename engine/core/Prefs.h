#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace kw {

// The preference store: string keys to string values, kept in one JSON file
// (a JSON object of strings). Never throws; problems go to the log.
class Prefs {
 public:
  // Reads the file. A missing file gives an empty store. A corrupt one (not JSON, or
  // not an object of strings) is moved aside to "<file>.corrupt" with one warning, and
  // the store starts empty and dirty, so the next Save writes a good file again.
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

  // Writes the file if the store changed since the last save, so that a crash at any
  // moment leaves either the old or the new file: "<file>.tmp" is written and synced
  // in the same folder, then renamed over the file. On failure logs one error, leaves
  // the old file as it was and returns false.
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
  std::optional<double> lastWrite_;  // the SaveIfDue clock at the last write it made
  std::function<void()> afterWrite_;
};

}  // namespace kw
