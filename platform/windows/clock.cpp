/*
 * Reports elapsed seconds from the high-resolution performance counter, scaled by a tick length
 * measured once, and falls back to the millisecond tick count when no positive counter frequency
 * is reported.
 */
#include "platform/clock.h"

#include <windows.h>

#include <cstdint>

namespace kv {
namespace {

struct ClockSource {
  bool performance_counter = false;
  double seconds_per_tick = 0.0;
};

ClockSource first_reading() {
  ClockSource source;
  LARGE_INTEGER frequency{};
  if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0) {
    source.performance_counter = true;
    // For example, a 10,000,000 Hz counter gives 1e-7 seconds per tick.
    source.seconds_per_tick = 1.0 / static_cast<double>(frequency.QuadPart);
  }
  return source;
}

}  // namespace

double clock_seconds() {
  // A function-local static, so the frequency is queried only on the first call.
  static const ClockSource source = first_reading();
  if (!source.performance_counter) return static_cast<std::uint32_t>(GetTickCount()) * 0.001;
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * source.seconds_per_tick;
}

}  // namespace kv
