/*
 * Reports a failed check on stderr and ends the program, flushing first because abort need not
 * flush streams.
 */
#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace kw::detail {

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: programmer error: %s (%s does not hold)\n", file, line, message, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace kw::detail
