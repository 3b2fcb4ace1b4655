// A whole page scaled up for a full-screen surface larger than the mode asked
// for, beside the floor of presenting at that size: writing its bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/pixel_buffer.h"
#include "platform/pixels/page_scaler.h"

namespace kv {
namespace {

constexpr int page_width = 800, page_height = 600;

// The page as a 1280 × 1024 output shows it (scaled by 1.6), and as a 1920 × 1080 one does (by 1.8).
void BM_ScaleWholePage(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  std::vector<std::uint32_t> page(std::size_t{page_width} * page_height);
  std::mt19937 random(1);
  for (auto& pixel : page) pixel = random();
  const std::size_t bytes = std::size_t(width) * height * 4;
  PixelBuffer screen = allocate_pixels(bytes, 4, 0);
  PageScaler scaler(page_width, page_height, width, height);
  for (auto _ : state) {
    scaler.scale_rows(page.data(), page_width, 0, height, reinterpret_cast<std::uint32_t*>(screen.get()), width);
    benchmark::DoNotOptimize(screen.get());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_ScaleWholePage)->Args({1280, 960})->Args({1440, 1080});

void BM_MemcpyOfAScaledPage(benchmark::State& state) {
  const std::size_t bytes = std::size_t(state.range(0)) * state.range(1) * 4;
  PixelBuffer from = allocate_pixels(bytes, 4, 1), to = allocate_pixels(bytes, 4, 0);
  for (auto _ : state) {
    std::memcpy(to.get(), from.get(), bytes);
    benchmark::DoNotOptimize(to.get());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_MemcpyOfAScaledPage)->Args({1280, 960})->Args({1440, 1080});

}  // namespace
}  // namespace kv
