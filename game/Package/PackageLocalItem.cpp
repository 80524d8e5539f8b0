/*
 * Formats an entry as one line of text for reading.
 */
#include "game/Package/PackageLocalItem.h"

#include <charconv>

std::string PackageLocalItem::ToString() const {
  char remainText[32];
  // to_chars writes no terminating zero, so the text is bounded by the returned end pointer.
  const auto end = std::to_chars(remainText, remainText + sizeof remainText, remain).ptr;
  return "id:" + std::to_string(id) + ",num:" + std::to_string(num) +
         ",remain:" + std::string(remainText, end) + "\n";
}
