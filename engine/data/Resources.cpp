/*
 * Turns slash-separated resource paths into files below an ordered list of roots and keeps parsed
 * JSON and templates in memory for later calls. The Require functions throw DataError; the Load
 * functions wrap them, hand the error to ReportFailure and return null. A template is built from
 * JSON fetched through RequireJson, so both share one parse of the file. Successes and failures
 * are both remembered and not dropped again here, so a file changed on disk after its first read
 * is not picked up.
 */
#include "engine/data/Resources.h"

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/data/DataError.h"

namespace kw {

namespace fs = std::filesystem;

namespace {

// Resource paths are relative and stay inside the roots.
bool IsValidPath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  // Each pass checks one segment. When no slash is left, the min turns npos into the size and
  // start goes past it, which ends the loop: "a/b" (size 3) gives "a" from 0 and "b" from 2, then
  // start is 4.
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = slash + 1;
  }
  // Windows takes a backslash as a separator, so "a\..\b" would pass the loop above as one
  // harmless-looking segment.
  return path.find('\\') == std::string_view::npos;
}

std::string FileName(std::string_view path, std::string_view extension) {
  return std::string(path) + std::string(extension);
}

}  // namespace

nlohmann::json ParseJsonText(const std::string& text, const std::string& file) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // e.byte counts from 1 and points just past the offending character.
    const std::size_t at = e.byte == 0 ? 0 : std::min<std::size_t>(e.byte - 1, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < at; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string detail = e.what();
    // Cuts the library's own prefix and position, since the message below states the position
    // itself.
    if (const std::size_t colon = detail.find(": "); colon != std::string::npos)
      detail = detail.substr(colon + 2);
    throw DataError(file, "", "",
                    "JSON syntax error at line " + std::to_string(line) + ", column " +
                        std::to_string(column) + " (byte " + std::to_string(e.byte) + "): " + detail);
  } catch (const nlohmann::json::exception& e) {
    // A number beyond the range of a double (1e400) and the like.
    std::string detail = e.what();
    if (const std::size_t bracket = detail.find("] "); bracket != std::string::npos)
      detail = detail.substr(bracket + 2);
    throw DataError(file, "", "", "unreadable JSON: " + detail);
  }
}

Resources::Resources(std::vector<fs::path> roots) : roots_(std::move(roots)) {}

std::optional<fs::path> Resources::FindFile(std::string_view path, std::string_view extension) const {
  if (!IsValidPath(path)) return std::nullopt;
  const std::string name = FileName(path, extension);
  for (const fs::path& root : roots_) {
    // With an error_code the check does not throw: a root that is missing or cannot be read counts
    // as not having the file, and the next one is tried.
    std::error_code error;
    fs::path file = root / name;
    if (fs::is_regular_file(file, error)) return file;
  }
  return std::nullopt;
}

void Resources::ReportFailure(const DataError& error) {
  // The message text is the key, so failures worded alike are logged and counted once.
  // failureCount() is the size of this set.
  if (reported_.insert(error.what()).second) Log::Error(error.what());
}

std::shared_ptr<const nlohmann::json> Resources::RequireJson(std::string_view path) {
  if (auto it = json_.find(path); it != json_.end()) return it->second;
  // Throws a copy of the remembered error without touching the disk, so a file added after a
  // failed read still counts as failed.
  if (auto it = failedJson_.find(path); it != failedJson_.end()) throw it->second;
  try {
    return ReadJson(path);
  } catch (const DataError& e) {
    failedJson_.emplace(std::string(path), e);
    throw;
  }
}

std::shared_ptr<const nlohmann::json> Resources::ReadJson(std::string_view path) {
  const std::string file = FileName(path, ".json");
  // FindFile refuses such a path too, but would make it look like a missing file.
  if (!IsValidPath(path)) throw DataError(file, "", "", "not a valid resource path");
  const auto found = FindFile(path, ".json");
  if (!found) throw DataError(file, "", "", "no such resource");
  // Binary mode keeps the bytes as they are on disk, so the byte offset of a syntax error fits the
  // file.
  std::ifstream in(*found, std::ios::binary);
  if (!in.is_open()) throw DataError(file, "", "", "cannot read " + found->string());
  std::ostringstream text;  // read whole, not char by char
  // An empty file sets failbit on `text`, which nothing tests; the empty string then fails in
  // ParseJsonText as a syntax error.
  text << in.rdbuf();
  auto json = std::make_shared<const nlohmann::json>(ParseJsonText(text.str(), file));
  json_.emplace(std::string(path), json);
  return json;
}

std::shared_ptr<const Template> Resources::RequireTemplate(std::string_view path) {
  if (auto it = templates_.find(path); it != templates_.end()) return it->second;
  auto json = RequireJson(path);
  const std::string file = FileName(path, ".json");
  // The JSON itself was readable and stays cached, so this error is built anew on each call;
  // ReportFailure still logs it once.
  if (!json->is_object())
    throw DataError(file, "", "", "a template is one object, found " + std::string(json->type_name()));
  auto tmpl = std::make_shared<const Template>(std::string(path), file, *json);
  templates_.emplace(std::string(path), tmpl);
  return tmpl;
}

std::shared_ptr<const Template> Resources::LoadTemplate(std::string_view path) {
  try {
    return RequireTemplate(path);
  } catch (const DataError& e) {
    ReportFailure(e);
    return nullptr;
  }
}

std::shared_ptr<const nlohmann::json> Resources::LoadJson(std::string_view path) {
  try {
    return RequireJson(path);
  } catch (const DataError& e) {
    ReportFailure(e);
    return nullptr;
  }
}

// Logs directly instead of through ReportFailure, so a missing sprite does not add to
// failureCount().
std::optional<fs::path> Resources::FindSprite(std::string_view path) {
  auto file = FindFile(path, ".png");
  if (!file) Log::Error(FileName(path, ".png") + ": no such sprite");
  return file;
}

std::vector<std::shared_ptr<const Template>> Resources::LoadAllTemplates(std::string_view folder) {
  std::string prefix(folder);
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  // The set also merges a path found in several roots; LoadTemplate then takes the file of the
  // first root that has it.
  std::set<std::string> paths;  // std::string orders by unsigned byte
  if (prefix.empty() || IsValidPath(prefix)) {
    for (const fs::path& root : roots_) {
      std::error_code error;
      const fs::path dir = prefix.empty() ? root : root / prefix;
      if (!fs::is_directory(dir, error)) continue;
      // A failed increment sets `error` and ends the walk of this root; files found so far are
      // kept.
      for (auto it = fs::recursive_directory_iterator(dir, error);
           !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file(error) || it->path().extension() != ".json") continue;
        // Relative to the root, not to `dir`, so the result is a full resource path with forward
        // slashes: "Prefabs/Enemy/Bush.json" below the root, and "Prefabs/Enemy/Bush" once the
        // five characters are cut.
        std::string relative = it->path().lexically_relative(root).generic_string();
        relative.resize(relative.size() - 5);  // ".json"
        paths.insert(std::move(relative));
      }
    }
  }
  std::vector<std::shared_ptr<const Template>> out;
  for (const std::string& path : paths)
    if (auto tmpl = LoadTemplate(path)) out.push_back(std::move(tmpl));
  return out;
}

Resource Resources::Load(std::string_view path) {
  Resource r;
  // A sprite's .json beside its .png is its metadata (pivot, pixels per unit), not data.
  if (auto sprite = FindFile(path, ".png")) {
    r.kind = Resource::Kind::Sprite;
    r.sprite = *sprite;
    return r;
  }
  if (FindFile(path, ".json")) {
    // The folder alone decides between template and plain JSON. If loading fails, kind stays None
    // and the result tests false; the reason is already logged, so the error at the end is not
    // reached.
    if (path.starts_with("Prefabs/")) {
      r.tmpl = LoadTemplate(path);
      if (r.tmpl) r.kind = Resource::Kind::Template;
    } else {
      r.json = LoadJson(path);
      if (r.json) r.kind = Resource::Kind::Json;
    }
    return r;
  }
  Log::Error(std::string(path) + ": no such resource (no .json or .png file in any resource root)");
  return r;
}

}  // namespace kw
