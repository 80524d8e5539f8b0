#pragma once

#include <algorithm>
#include <thread>
#include <vector>

namespace kw::art {

// Runs work(from, to) over [0, count) split into slices on several threads. The slices are
// independent, so the result does not depend on the thread count.
template <typename Work>
void ParallelFor(int count, long cost, Work&& work) {
  const int threads = cost < 8192 ? 1 : int(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
  if (threads == 1 || count < 2) return work(0, count);
  std::vector<std::jthread> workers;
  for (int t = 0; t < threads; ++t) workers.emplace_back([&work, count, threads, t] { work(count * t / threads, count * (t + 1) / threads); });
}

}  // namespace kw::art
