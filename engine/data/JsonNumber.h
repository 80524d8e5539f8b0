#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

namespace kw {

// A JSON number as a float, when it is one and a float can hold it: never infinity or NaN,
// never a conversion outside the float's range.
template <class Json>
std::optional<float> FloatOf(const Json& json) {
  if (!json.is_number()) return std::nullopt;
  const double d = json.template get<double>();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(d);
}

// A JSON number as a whole number of type T, when it is one in T's range; an integral
// float (4.0) counts as whole.
template <std::integral T, class Json>
std::optional<T> WholeOf(const Json& json) {
  if (json.is_number_unsigned()) {
    const auto n = json.template get<std::uint64_t>();
    if (!std::in_range<T>(n)) return std::nullopt;
    return static_cast<T>(n);
  }
  if (json.is_number_integer()) {
    const auto n = json.template get<std::int64_t>();
    if (!std::in_range<T>(n)) return std::nullopt;
    return static_cast<T>(n);
  }
  if (json.is_number_float()) {
    const double d = json.template get<double>();
    // Below 2^63 in size the double converts to int64 without overflow.
    if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
    const auto n = static_cast<std::int64_t>(d);
    if (!std::in_range<T>(n)) return std::nullopt;
    return static_cast<T>(n);
  }
  return std::nullopt;
}

}  // namespace kw
