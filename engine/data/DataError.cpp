/*
 * Builds the text of a data error from its file, object path, field and problem, and keeps the
 * four parts for callers.
 */
#include "engine/data/DataError.h"

namespace kw {

namespace {

std::string Message(const std::string& file, const std::string& objectPath, const std::string& field,
                    const std::string& problem) {
  std::string m = file.empty() ? std::string("(no file)") : file;
  // Empty parts drop out: path "A/B" and field "tag" give `file: object "A/B", field "tag":
  // problem`.
  if (!objectPath.empty()) m += ": object \"" + objectPath + "\"";
  if (!field.empty()) m += (objectPath.empty() ? ": field \"" : ", field \"") + field + "\"";
  return m + ": " + problem;
}

}  // namespace

DataError::DataError(std::string file, std::string objectPath, std::string field, std::string problem)
    : std::runtime_error(Message(file, objectPath, field, problem)),
      file_(std::move(file)),
      objectPath_(std::move(objectPath)),
      field_(std::move(field)),
      problem_(std::move(problem)) {}

}  // namespace kw
