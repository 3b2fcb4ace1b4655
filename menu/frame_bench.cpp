// One whole frame of the menu screen (page selection and composition) and one
// idle pass of the frame loop, on the display layer with its presentation
// thread running beside them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "menu/frame_composition.h"
#include "menu/frame_loop.h"
#include "platform/clock.h"
#include "platform/display/display.h"
#include "tests/support/display_testing.h"
#include "tests/support/spread.h"

namespace kv {
namespace {

// A picture with every channel value and about 5 % mask pixels, like the real one.
void fill_picture(Image& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const bool mask = (x * 7 + y * 13) % 20 == 0;
      const std::uint32_t value =
          image.bytes_per_pixel() == 2 ? (mask ? mask_colour_16 : (x * 31 + y * 17) & 0xFFFF)
                                       : (mask ? mask_colour_32 : 0xFF000000u | (x * 2654435761u + y));
      std::memcpy(image.row(y) + x * image.bytes_per_pixel(), &value, image.bytes_per_pixel());
    }
}

// Frames back to back: each page switch brings a presentation pass forward,
// which presents the whole newly shown page under the display lock while the
// next frame is drawn, so each frame here also waits out about one pass.
void WholeFrame(benchmark::State& state) {
  testing::open_memory_display(static_cast<int>(state.range(0)));
  auto menu = create_image(800, 600);
  auto cursor = create_image(48, 48);
  fill_picture(*menu);
  fill_picture(*cursor);
  int page = 0;
  for (auto _ : state) {
    select_pages(page, 1 - page);
    compose_frame(&*menu, &*cursor, 376, 276);
    page = 1 - page;
  }
  close_display();
}
BENCHMARK(WholeFrame)->Name("Menu/whole_frame")->ArgName("depth")->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

// Frames at about the frame loop's pace, the cursor moving a pixel each frame so
// that every page switch has rows to show: how long drawing a frame takes
// after its page switch (`draw_`), and how long from the switch until a
// present has brought the newly shown page to the screen (`screen_`). A
// pass brought forward by the switch runs while the frame is drawn, which
// waits for the display lock; a pass on the 10 ms period leaves the switched
// page up to a period to wait.
void PageSwitchToScreen(benchmark::State& state) {
  testing::open_memory_display(static_cast<int>(state.range(0)));
  auto menu = create_image(800, 600);
  auto cursor = create_image(48, 48);
  fill_picture(*menu);
  fill_picture(*cursor);
  constexpr int frames = 300;
  std::vector<double> switches, drawing;
  for (auto _ : state) {
    // Up to a pass period more between frames, so that the switches fall at
    // every point of the period and not at one that two steady paces keep.
    std::mt19937 random(1);
    std::uniform_real_distribution<double> extra(0.0, 0.01);
    auto next = std::chrono::steady_clock::now();
    int page = 0;
    for (int frame = 0; frame < frames; ++frame) {
      next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(frame_interval + extra(random)));
      std::this_thread::sleep_until(next);
      select_pages(page, 1 - page);
      const double switched = clock_seconds();
      compose_frame(&*menu, &*cursor, 376 + frame % 2, 276);
      drawing.push_back((clock_seconds() - switched) * 1000.0);
      switches.push_back(switched);
      page = 1 - page;
    }
  }
  // Wait out the last switch's pass.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::vector<double> ends = testing::present_ends();
  close_display();
  std::vector<double> to_screen;
  for (const double switched : switches) {
    const auto end = std::upper_bound(ends.begin(), ends.end(), switched);
    if (end != ends.end()) to_screen.push_back((*end - switched) * 1000.0);
  }
  // The means too: a pass on the period adds half of it on average, which the median can hide.
  const auto report = [&](const std::string& prefix, const std::vector<double>& ms) {
    testing::report_spread(state, prefix, testing::spread_of(ms));
    if (!ms.empty())
      state.counters[prefix + "mean_ms"] = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
  };
  report("draw_", drawing);
  report("screen_", to_screen);
}
BENCHMARK(PageSwitchToScreen)
    ->Name("Menu/page_switch_to_screen")
    ->ArgName("depth")
    ->Arg(16)
    ->Arg(32)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// What the loop does between frames: the pointer, Escape and the clock.
void IdlePass(benchmark::State& state) {
  testing::open_memory_display(32);
  double sum = 0;
  for (auto _ : state) {
    PointerState pointer;
    query_pointer(pointer);
    sum += key_state(1) + pointer.x + clock_seconds();
  }
  benchmark::DoNotOptimize(sum);
  state.counters["passes_per_s"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
  close_display();
}
BENCHMARK(IdlePass)->Name("Menu/idle_loop_pass")->Unit(benchmark::kNanosecond)->UseRealTime();

}  // namespace
}  // namespace kv
