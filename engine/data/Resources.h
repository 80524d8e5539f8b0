#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/DataError.h"
#include "engine/data/Template.h"

namespace kw {

// What a resource path names: a template (JSON under "Prefabs/"), other JSON data, or a
// sprite (a .png with no .json beside it). Empty when nothing was found.
struct Resource {
  enum class Kind { None, Template, Json, Sprite };
  Kind kind = Kind::None;
  std::shared_ptr<const Template> tmpl;        // Kind::Template
  std::shared_ptr<const nlohmann::json> json;  // Kind::Json
  std::filesystem::path sprite;                // Kind::Sprite
  explicit operator bool() const { return kind != Kind::None; }
};

// Loads resources by path relative to the resource roots, e.g. "Prefabs/Enemy/Bush"
// (a template, Prefabs/Enemy/Bush.json), "DataTable/Package/PackageTableItemsData"
// (a JSON data resource) or "Sprites/Items/Stick" (a sprite, Sprites/Items/Stick.png).
// Roots are searched in order; the first that has the file wins. Loaded files are cached.
// Errors name the resource file as "<path>.json".
class Resources {
 public:
  explicit Resources(std::vector<std::filesystem::path> roots);

  // nullptr when missing or unreadable; one Log::Error names the path and the problem (the
  // first time: a failed load is remembered, not tried and logged again).
  std::shared_ptr<const Template> LoadTemplate(std::string_view path);
  std::shared_ptr<const nlohmann::json> LoadJson(std::string_view path);
  // As above, but throw DataError (naming the file, and the line for a syntax error).
  std::shared_ptr<const Template> RequireTemplate(std::string_view path);
  std::shared_ptr<const nlohmann::json> RequireJson(std::string_view path);
  // The file of a sprite path, or nothing (with one Log::Error) when there is none.
  std::optional<std::filesystem::path> FindSprite(std::string_view path);
  // Every template below the folder (sub-folders included), ordered by resource path in
  // byte order, so "Prefabs/Enemy/Bush" comes before "Prefabs/Enemy/HugeTerror". Files that
  // fail to load are logged and left out; a folder that exists nowhere gives an empty list.
  std::vector<std::shared_ptr<const Template>> LoadAllTemplates(std::string_view folder);
  // Whatever the path names (see Resource); logs one error when nothing is there.
  Resource Load(std::string_view path);

  // The file a resource path with this extension resolves to, if any.
  std::optional<std::filesystem::path> FindFile(std::string_view path, std::string_view extension) const;
  const std::vector<std::filesystem::path>& roots() const { return roots_; }

  // Data the game needs that could not be read (a scene, a map, a table): logged as one error
  // the first time (the same failure again is not logged again) and counted, so the app can
  // tell a scene that failed to load from one that loaded, and a run with broken data.
  void ReportFailure(const DataError& error);
  std::size_t failureCount() const { return reported_.size(); }

 private:
  std::vector<std::filesystem::path> roots_;
  std::map<std::string, std::shared_ptr<const Template>, std::less<>> templates_;
  std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> json_;
  std::shared_ptr<const nlohmann::json> ReadJson(std::string_view path);

  std::map<std::string, DataError, std::less<>> failedJson_;  // by resource path
  std::set<std::string> reported_;
};

// Parses JSON text; a syntax error throws DataError naming `file` with its line, column and byte.
nlohmann::json ParseJsonText(const std::string& text, const std::string& file);

}  // namespace kw
