#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace kv::testing {

// How a set of measured intervals spreads: the median, the 99th percentile
// (nearest rank) and the largest; all 0 for an empty set.
struct Spread {
  double median = 0, p99 = 0, max = 0;
};

inline Spread spread_of(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  const auto at_rank = [&](double share) {
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
    return values[std::max<std::size_t>(rank, 1) - 1];
  };
  return {at_rank(0.5), at_rank(0.99), values.back()};
}

// As a benchmark's counters, in milliseconds: prefix + median_ms, p99_ms and max_ms.
inline void report_spread(benchmark::State& state, const std::string& prefix, const Spread& spread) {
  state.counters[prefix + "median_ms"] = spread.median;
  state.counters[prefix + "p99_ms"] = spread.p99;
  state.counters[prefix + "max_ms"] = spread.max;
}

}  // namespace kv::testing
