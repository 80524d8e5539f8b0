#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace kw {

// An object template: a JSON object tree (see docs/ARCHITECTURE.md, "Data") that copies
// are made from. Immutable once loaded; shared by everything that instantiates it.
class Template {
 public:
  Template(std::string resourcePath, std::string file, nlohmann::json root)
      : path_(std::move(resourcePath)), file_(std::move(file)), root_(std::move(root)) {}

  // Resource path, e.g. "Prefabs/Enemy/Bush".
  const std::string& path() const { return path_; }
  // File it was read from, for error messages.
  const std::string& file() const { return file_; }
  const nlohmann::json& root() const { return root_; }
  // The last segment of the resource path ("Bush").
  std::string name() const { return path_.substr(path_.find_last_of('/') + 1); }

 private:
  std::string path_;
  std::string file_;
  nlohmann::json root_;
};

}  // namespace kw
