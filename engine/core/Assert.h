#pragma once

// Programmer errors: a promise of the code broken by its caller (an empty handle dereferenced,
// an index out of range, a world call from inside a physics callback). In debug and sanitizer
// builds a failed check stops the program at the spot, saying what and where; release builds
// (NDEBUG) leave the check out. Bad data is never a programmer error: it gets a DataError.
//
//   KW_ASSERT(index < count(), "child index out of range");

namespace kw::detail {
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);
}  // namespace kw::detail

#ifdef NDEBUG
#define KW_ASSERT(condition, message) static_cast<void>(0)
#else
#define KW_ASSERT(condition, message) \
  ((condition) ? static_cast<void>(0) : ::kw::detail::AssertFailed(#condition, message, __FILE__, __LINE__))
#endif
