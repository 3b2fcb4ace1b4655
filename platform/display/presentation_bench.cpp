#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/display/display.h"
#include "tests/support/display_testing.h"
#include "platform/display/page_set.h"
#include "platform/pixel_buffer.h"
#include "platform/pixels/row_conversion.h"
#include "tests/support/spread.h"

namespace kv {
namespace {

constexpr std::size_t presented_bytes = std::size_t{page_width} * page_height * 4;

// One pass after a page switch: every row of the page converted for the
// screen, here aligned as the window surface's shared memory is.
void BM_PresentWholePage(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  PageSet pages(depth);
  const PixelBuffer screen = allocate_pixels(presented_bytes, 4, 0);
  const PixelView page = pages.visible_page();
  for (auto _ : state) {
    convert_rows(page, 0, page_height, screen.get(), page_width * 4, 4);
    benchmark::DoNotOptimize(screen.get());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(presented_bytes));
}
BENCHMARK(BM_PresentWholePage)->Arg(16)->Arg(32);

// The floor: copying the bytes one pass writes to the screen.
void BM_MemcpyOfAPresentedPage(benchmark::State& state) {
  const PixelBuffer from = allocate_pixels(presented_bytes, 4, 1);
  const PixelBuffer to = allocate_pixels(presented_bytes, 4, 0);
  for (auto _ : state) {
    std::memcpy(to.get(), from.get(), presented_bytes);
    benchmark::DoNotOptimize(to.get());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(presented_bytes));
}
BENCHMARK(BM_MemcpyOfAPresentedPage);

// The presentation cadence while the program's thread polls the pointer and
// Escape as fast as it can and switches pages every 30 ms, as the frame loop
// does; long enough for a thousand passes, so that the 99th percentile means something.
void BM_PassIntervalUnderPolling(benchmark::State& state) {
  constexpr auto measured = std::chrono::seconds(10);
  const bool window = state.range(0) == 1;
  const int opened = window ? testing::open_window_display(32, false) : testing::open_memory_display(32);
  if (opened != 0) {
    state.SkipWithError("no display");
    return;
  }
  std::vector<double> intervals;
  for (auto _ : state) {
    std::atomic<bool> stop{false};
    std::atomic<long> polls{0};
    std::thread program([&] {
      auto next_frame = std::chrono::steady_clock::now();
      int page = 0;
      while (!stop.load(std::memory_order_relaxed)) {
        PointerState pointer;
        query_pointer(pointer);
        key_state(1);
        polls.fetch_add(1, std::memory_order_relaxed);
        if (std::chrono::steady_clock::now() >= next_frame) {
          next_frame += std::chrono::milliseconds(30);
          select_pages(page, 1 - page);
          page = 1 - page;
        }
      }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto before = testing::pass_starts().size();
    const long polls_before = polls.load();
    const auto from = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(measured);
    const auto starts = testing::pass_starts();
    const long polls_during = polls.load() - polls_before;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - from;
    stop = true;
    program.join();
    for (std::size_t i = before + 1; i < starts.size(); ++i)
      intervals.push_back((starts[i] - starts[i - 1]) * 1000.0);
    state.counters["polls_per_s"] = static_cast<double>(polls_during) / elapsed.count();
  }
  close_display();
  if (intervals.empty()) {
    state.SkipWithError("no passes");
    return;
  }
  testing::report_spread(state, "", testing::spread_of(intervals));
  state.counters["passes"] = static_cast<double>(intervals.size());
}
BENCHMARK(BM_PassIntervalUnderPolling)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// What the machine itself allows that cadence: a thread that only sleeps to
// 10 ms steps as the presentation thread does, with no display and no polling.
void BM_PlainThreadCadence(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr auto measured = std::chrono::seconds(10);
  constexpr auto period = std::chrono::milliseconds(10);
  std::vector<double> intervals;
  for (auto _ : state) {
    auto last = Clock::now();
    auto next = last;
    const auto end = last + measured;
    while (last < end) {
      next = std::max(next + period, Clock::now());
      std::this_thread::sleep_until(next);
      const auto woke = Clock::now();
      intervals.push_back(std::chrono::duration<double, std::milli>(woke - last).count());
      last = woke;
    }
  }
  testing::report_spread(state, "", testing::spread_of(intervals));
}
BENCHMARK(BM_PlainThreadCadence)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kv
