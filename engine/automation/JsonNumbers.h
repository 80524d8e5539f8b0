#pragma once

namespace kw {

// A float as the double with the float's shortest decimal form (0.1f -> 0.1, not
// 0.10000000149011612), so JSON written from floats reads as people write numbers and still
// reads back as the same float (when it would not, the exact value is kept).
double ShortestFloat(float value);

}  // namespace kw
