/*
 * Closes a loop by crossfading, and measures the jump left at the join.
 */
#include "Loop.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

// Needs longer.size() >= length + overlap and overlap <= length.
Signal MakeSeamless(const Signal& longer, int length, int overlap) {
  Signal loop(longer.begin(), longer.begin() + length);
  for (int i = 0; i < overlap; ++i) {
    const float t = (i + 0.5f) / overlap;
    const float in = std::sin(0.5f * kPi * t);  // equal power: noise keeps its loudness
    const float out = std::cos(0.5f * kPi * t);
    // At i = 0 out is nearly 1, so loop[0] is close to longer[length], which follows the last
    // sample, longer[length - 1].
    loop[i] = longer[i] * in + longer[length + i] * out;
  }
  return loop;
}

float SeamRatio(const Signal& loop) {
  const int n = static_cast<int>(loop.size());
  const int window = std::min(n / 2, Samples(0.01f));
  // A window of 1 would make the divisor below zero.
  if (window < 2) return 0;
  double sum = 0;
  for (int i = 1; i < window; ++i) {
    const double head = loop[i] - loop[i - 1];
    const double tail = loop[n - i] - loop[n - i - 1];
    sum += head * head + tail * tail;
  }
  const double rms = std::sqrt(sum / (2.0 * (window - 1)));
  if (rms <= 0) return 0;
  return static_cast<float>(std::abs(loop.front() - loop.back()) / rms);
}

}  // namespace soundgen
