#pragma once

#include <stdexcept>
#include <string>

namespace kw {

// Bad data found while loading: which file, which object (path from the file's root
// object, "" for the file itself) and which field ("" when the object as a whole is wrong).
class DataError : public std::runtime_error {
 public:
  DataError(std::string file, std::string objectPath, std::string field, std::string problem);

  const std::string& file() const { return file_; }
  const std::string& objectPath() const { return objectPath_; }
  const std::string& field() const { return field_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string file_, objectPath_, field_, problem_;
};

}  // namespace kw
