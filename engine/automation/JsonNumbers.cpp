/*
 * Finds the double by printing the float and parsing the digits back.
 */
#include "engine/automation/JsonNumbers.h"

#include <charconv>
#include <cstdlib>

namespace kw {

double ShortestFloat(float value) {
  char text[32];
  // One byte stays free for the terminator strtod needs.
  const auto result = std::to_chars(text, text + sizeof text - 1, value);
  *result.ptr = '\0';
  const double shortest = std::strtod(text, nullptr);
  return static_cast<float>(shortest) == value ? shortest : static_cast<double>(value);
}

}  // namespace kw
