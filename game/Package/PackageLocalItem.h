#pragma once

#include <string>

// One entry of the package: `num` items of record `id`.
class PackageLocalItem {
 public:
  // A GUID (8-4-4-4-12 lowercase hex digits) made with the entry; "" stands for a missing
  // uid (stored as null).
  std::string uid;
  int id = 0;
  int num = 0;
  // Burning time the entry carries: the record's burningTime for a burning record, else 0.
  float remain = 0;

  // "id:3,num:2,remain:30\n"
  std::string ToString() const;
};
