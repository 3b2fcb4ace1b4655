#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/picture/bmp_decoder.h"
#include "platform/picture/bmp_writer.h"
#include "platform/picture/image.h"
#include "platform/picture/picture_file.h"
#include "platform/picture/sparse_bmp.h"
#include "tests/support/process_usage.h"

namespace {

kv::BmpPicture pattern_picture(int width, int height) {
  kv::BmpPicture picture{.width = width, .height = height, .bits = 24};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.pixels.push_back(static_cast<std::uint32_t>(x * 7 ^ y * 13) & 0xFFFFFF);
  return picture;
}

// The 24-bit menu picture (800 × 600) and cursor picture (48 × 48), decoded
// from memory into an image of their size at the given depth.
void BM_DecodePicture(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const auto file = kv::write_bmp(pattern_picture(width, height));
  auto image = *kv::Image::create(width, height, static_cast<int>(state.range(2)));
  kv::Palette palette{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(kv::decode_bmp(file, image.view(), palette));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * file.size());
}
BENCHMARK(BM_DecodePicture)
    ->ArgNames({"width", "height", "depth"})
    ->Args({800, 600, 16})
    ->Args({800, 600, 32})
    ->Args({48, 48, 16})
    ->Args({48, 48, 32})
    ->Unit(benchmark::kMicrosecond);

// An 800 × 900,000 picture of 2 GiB in a temporary folder, of which only the
// top 600 rows take space on disk; removed at exit.
class HugePicture {
 public:
  HugePicture() {
    char folder[] = "/tmp/kv-picture-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) return;
    folder_ = folder;
    if (kv::write_tall_bmp(folder_ + "/huge.bmp", pattern_picture(800, 600), 900'000)) path_ = folder_ + "/huge.bmp";
  }
  ~HugePicture() {
    if (folder_.empty()) return;
    unlink((folder_ + "/huge.bmp").c_str());
    rmdir(folder_.c_str());
  }
  const std::string& path() const { return path_; }  // empty if it could not be written

 private:
  std::string folder_, path_;
};

// A whole load from the file system (page cache warm) into an 800 × 600 image,
// with the process's peak resident memory growth over all the loads.
void load_picture_file(benchmark::State& state, const std::string& path) {
  auto image = *kv::Image::create(800, 600, static_cast<int>(state.range(0)));
  const long before = kv::testing::reset_own_peak();
  if (path.empty() || before < 0) state.SkipWithError("no picture file, or no peak memory reset");
  for (auto _ : state) {
    if (!kv::load_picture(image, path)) {
      state.SkipWithError("the picture does not load");
      break;
    }
  }
  state.counters["peak_growth_KiB"] = static_cast<double>(kv::testing::peak_resident_kib(getpid()) - before);
}

void BM_LoadMenuPicture(benchmark::State& state) { load_picture_file(state, KV_SOURCE_DIR "/gfx/mainmenu.bmp"); }
BENCHMARK(BM_LoadMenuPicture)->ArgName("depth")->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_LoadHugeSparsePicture(benchmark::State& state) {
  static const HugePicture picture;
  load_picture_file(state, picture.path());
}
BENCHMARK(BM_LoadHugeSparsePicture)->ArgName("depth")->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
