/*
 * Keeps string preferences in a map that is loaded once from a JSON file and written back as a
 * whole. Loading decides whether the file may be written later, and sets a corrupt file aside
 * before anything could replace it. Changes touch only the map and a dirty flag; saving acts on
 * that flag, and it stays set until a write has gone through completely. A write goes to a
 * temporary file, is synced, is renamed over the real one, and then the folder is synced. The
 * helpers report failure as an optional reason, where an empty optional means success.
 */
#include "engine/core/Prefs.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace kw {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Must be called before any other system call, which could overwrite errno.
std::string ErrnoText() { return std::strerror(errno); }

fs::path WithSuffix(const fs::path& file, const char* suffix) {
  fs::path result = file;
  result += suffix;
  return result;
}

std::optional<std::string> ReadWholeFile(const fs::path& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return ErrnoText();
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return "read failed";
  return std::nullopt;
}

// Why the text is not an object of strings, or nothing when it is one.
std::optional<std::string> ParseStore(const std::string& text,
                                      std::map<std::string, std::string>& values) {
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) return "not valid JSON";
  if (!json.is_object()) return std::string("a JSON ") + json.type_name() + ", not an object";
  // All values are checked before the first one is stored, so a failure leaves the map untouched.
  // For {"a": "1", "b": 2} the reason names "b", and "a" is not kept.
  for (const auto& [key, value] : json.items()) {
    if (!value.is_string()) {
      return "the value of \"" + key + "\" is a " + value.type_name() + ", not a string";
    }
  }
  for (const auto& [key, value] : json.items()) values[key] = value.get<std::string>();
  return std::nullopt;
}

std::optional<std::string> WriteAll(int fd, const std::string& text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    // A write may take only part of the data: if 4 of 10 bytes go out, the pointer moves on by 4
    // and the loop tries the remaining 6.
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return "write failed: " + ErrnoText();
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return std::nullopt;
}

std::optional<std::string> WriteSyncedFile(const fs::path& file, const std::string& text) {
  // Truncating clears whatever an interrupted earlier save may have left under this name.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return "cannot create " + Quoted(file) + ": " + ErrnoText();
  std::optional<std::string> error = WriteAll(fd, text);
  // The data must reach the disk before the caller renames this file; otherwise a crash could
  // leave the new name on incomplete contents.
  if (!error && ::fsync(fd) != 0) error = "fsync failed: " + ErrnoText();
  // The file is closed even after an error, and the first error is the one reported.
  if (::close(fd) != 0 && !error) error = "close failed: " + ErrnoText();
  return error;
}

// Syncing a file does not cover its name: the rename is an entry in the folder, so the folder
// needs its own sync to survive a power loss.
std::optional<std::string> SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return "cannot open folder " + Quoted(folder) + ": " + ErrnoText();
  std::optional<std::string> error;
  // Some file systems cannot sync a folder at all; the rename stands anyway.
  if (::fsync(fd) != 0 && errno != EINVAL) error = "fsync of the folder failed: " + ErrnoText();
  ::close(fd);
  return error;
}

// Whether the user lets this file be written: it has a write permission bit and this process
// may write it. (A privileged process may write anything; the bits still say what the user
// meant.)
bool MayWrite(const fs::path& file, const fs::file_status& status) {
  constexpr fs::perms kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  if ((status.permissions() & kWrite) == fs::perms::none) return false;
  // Only a refusal of permission or a read-only file system counts as no; after another error the
  // file is taken as writable, and a later save reports what really goes wrong.
  return ::access(file.c_str(), W_OK) == 0 || (errno != EACCES && errno != EROFS && errno != EPERM);
}

// Renames `from` to `from` + suffix, or + suffix + ".1", ".2", ...: the first name no file has,
// so no kept copy is ever replaced. Why it failed, or nothing.
std::optional<std::string> MoveAside(const fs::path& from, const char* suffix, std::string& movedTo) {
  constexpr int kMostCopies = 1000;
  for (int n = 0; n < kMostCopies; ++n) {
    // For prefs.json and ".corrupt" the names tried are prefs.json.corrupt, then
    // prefs.json.corrupt.1, up to prefs.json.corrupt.999.
    fs::path to = WithSuffix(from, suffix);
    if (n > 0) to += "." + std::to_string(n);
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // Atomically refuses a name another process took in the meantime.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
      movedTo = to.string();
      return std::nullopt;
    }
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) return ErrnoText();
    // The file system cannot refuse a name: fall back on looking first.
#endif
    std::error_code ec;
    // The link itself is examined, not its target, so even a dangling symbolic link counts as a
    // name in use.
    if (fs::exists(fs::symlink_status(to, ec))) continue;
    fs::rename(from, to, ec);
    if (ec) return ec.message();
    movedTo = to.string();
    return std::nullopt;
  }
  return "there are already " + std::to_string(kMostCopies) + " kept copies";
}

}  // namespace

Prefs::Prefs(fs::path file) : file_(std::move(file)) { Load(); }

void Prefs::Load() {
  std::error_code ec;
  const fs::file_status status = fs::status(file_, ec);
  // Tested before the error code, since a missing file may set that too. The store then stays
  // empty, clean and writable.
  if (status.type() == fs::file_type::not_found) return;

  std::string text;
  std::optional<std::string> readError;
  if (ec) {
    readError = ec.message();
  } else if (status.type() != fs::file_type::regular) {
    readError = "not a regular file";
  } else {
    readError = ReadWholeFile(file_, text);
  }
  if (readError) {
    access_ = Access::Unreadable;
    problem_ = "The saved game in " + Quoted(file_) + " cannot be read (" + *readError +
               "). It is left as it is, and this play is not saved.";
    Log::Error(problem_);
    return;
  }

  const std::optional<std::string> parseError = ParseStore(text, values_);
  if (!parseError) {
    // Asked only of a file that parsed; its values are loaded either way, and only saving is held
    // back.
    if (!MayWrite(file_, status)) {
      access_ = Access::ReadOnly;
      problem_ = "The saved game in " + Quoted(file_) +
                 " is read-only. It is kept as it is, and this play's changes are not saved.";
      Log::Warning(problem_);
    }
    return;
  }

  values_.clear();
  std::string movedTo;
  if (const auto moveError = MoveAside(file_, ".corrupt", movedTo)) {
    // Writing a new store would lose the only copy of the old one.
    access_ = Access::Unreadable;
    problem_ = "The saved game in " + Quoted(file_) + " is corrupt (" + *parseError +
               ") and could not be set aside (" + *moveError +
               "). It is left as it is, and this play is not saved.";
    Log::Error(problem_);
    return;
  }
  // Nothing exists under the original name now, so marking the store dirty makes the next save
  // create a good file even if no preference changes.
  dirty_ = true;
  Log::Warning("Preferences file " + Quoted(file_) + " is corrupt (" + *parseError +
               "); the bad copy was kept as " + Quoted(movedTo) + "; starting with no preferences");
}

fs::path Prefs::DefaultPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // The XDG rules say relative paths are to be ignored.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) {
    return fs::path(xdg) / "kindlewood" / "prefs.json";
  }
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".config" / "kindlewood" / "prefs.json";
  return fs::path("kindlewood-prefs.json");
}

bool Prefs::HasKey(const std::string& key) const { return values_.contains(key); }

std::string Prefs::GetString(const std::string& key, const std::string& fallback) const {
  const auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

void Prefs::SetString(const std::string& key, const std::string& value) {
  const auto [it, inserted] = values_.try_emplace(key, value);
  // Storing the value a key already has leaves the dirty flag alone, so repeating a setting costs
  // no write.
  if (!inserted && it->second == value) return;
  it->second = value;
  dirty_ = true;
}

void Prefs::DeleteKey(const std::string& key) {
  if (values_.erase(key) > 0) dirty_ = true;
}

void Prefs::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

bool Prefs::Save() {
  // Comes before the access checks, so even an unreadable store reports success while nothing has
  // changed.
  if (!dirty_) return true;
  if (access_ == Access::ReadOnly) return true;

  const auto fail = [&](const std::string& reason) {
    // A repeated reason is not logged again. The dirty flag is not cleared on this path, so a
    // later call tries the whole save again.
    if (reason != lastError_) Log::Error("Cannot save preferences to " + Quoted(file_) + ": " + reason);
    lastError_ = reason;
    return false;
  };
  if (access_ == Access::Unreadable) return fail("it could not be read, so it is left as it was");

  std::string text;
  try {
    // Invalid UTF-8 in a key or value becomes U+FFFD rather than losing the whole file.
    text = nlohmann::json(values_).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
  } catch (const std::exception& e) {
    return fail(e.what());
  }

  // A bare file name has an empty parent path, which could be neither created nor opened for
  // syncing; "." stands for it.
  const fs::path folder = file_.has_parent_path() ? file_.parent_path() : fs::path(".");
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return fail("cannot create folder " + Quoted(folder) + ": " + ec.message());

  // Being in the same folder keeps both names on one file system, which rename needs to replace
  // the old file in a single step.
  const fs::path temp = WithSuffix(file_, ".tmp");
  if (const auto error = WriteSyncedFile(temp, text)) {
    ::unlink(temp.c_str());
    return fail(*error);
  }
  if (::rename(temp.c_str(), file_.c_str()) != 0) {
    const std::string reason = "cannot replace the file: " + ErrnoText();
    ::unlink(temp.c_str());
    return fail(reason);
  }
  // At this point the new file is already in place, but a failed sync still leaves the store
  // dirty, so the next save writes it again.
  if (const auto error = SyncFolder(folder)) return fail(*error);

  dirty_ = false;
  // Forgetting the reason lets the same failure be logged afresh if it returns after a good save.
  lastError_.clear();
  if (afterWrite_) afterWrite_();
  return true;
}

bool Prefs::SaveIfDue(double nowSeconds, double minInterval) {
  if (!dirty_) return true;
  // With a last write at 10.0 and an interval of 0.25, a call at 10.1 returns true with the store
  // still dirty, and one at 10.25 writes. A clock that has gone backwards does not block the
  // write, and the first change is written without waiting.
  if (lastWrite_ && nowSeconds - *lastWrite_ < minInterval && nowSeconds >= *lastWrite_) return true;
  lastWrite_ = nowSeconds;  // a failed write waits its interval too, so it is not retried every frame
  return Save();
}

}  // namespace kw
