/*
 * Checks PageScaler three ways: against a floating-point bilinear model, that a solid picture
 * keeps its exact colour, and that first_row_from and last_row_from name exactly the output rows a
 * source row affects. Each test builds a source page, scales the whole of it through `scaled`, and
 * then compares the result channel by channel or row by row against what it expects.
 */
#include "platform/pixels/page_scaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace kv {
namespace {

struct Size {
  int width, height;
};

// Scales every output row, [0, height), in one call into a tightly packed buffer whose stride is
// the output width.
std::vector<std::uint32_t> scaled(PageScaler& scaler, const std::vector<std::uint32_t>& source,
                                  int source_width) {
  std::vector<std::uint32_t> out(std::size_t(scaler.width()) * scaler.height());
  scaler.scale_rows(source.data(), source_width, 0, scaler.height(), out.data(), scaler.width());
  return out;
}

// Bilinear filtering in floating point, sampling at the centres of the output pixels.
double expected_channel(const std::vector<std::uint32_t>& source, Size from, Size to, int x, int y, int shift) {
  // Maps output index i back to a source position through the centre of the pixel. For 800 to 1280
  // at i = 0 the centre is 0.5 · 800 / 1280 − 0.5 = −0.1875, so index clamps to 0 and weight
  // clamps to 0, and the left edge repeats source pixel 0. At the last source index the weight is
  // forced to 0, so the neighbour beyond the edge gets no share.
  const auto at = [](int i, int from_size, int to_size, int& index, double& weight) {
    const double centre = (i + 0.5) * from_size / to_size - 0.5;
    index = std::clamp(static_cast<int>(std::floor(centre)), 0, from_size - 1);
    weight = std::clamp(centre - index, 0.0, 1.0);
    if (index == from_size - 1) weight = 0;
  };
  int column = 0, row = 0;
  double across = 0, down = 0;
  at(x, from.width, to.width, column, across);
  at(y, from.height, to.height, row, down);
  const auto channel = [&](int cx, int cy) {
    return double(source[std::size_t(cy) * from.width + cx] >> shift & 0xFF);
  };
  // Clamped so that reading the neighbour stays inside the source even when its weight is 0.
  const int right = std::min(column + 1, from.width - 1), below = std::min(row + 1, from.height - 1);
  const double upper = channel(column, row) * (1 - across) + channel(right, row) * across;
  const double lower = channel(column, below) * (1 - across) + channel(right, below) * across;
  return upper * (1 - down) + lower * down;
}

TEST(PageScaler, MixesTheFourNearestSourcePixelsByDistance) {
  const Size from{800, 600};
  std::mt19937 random(7);
  std::vector<std::uint32_t> source(std::size_t(from.width) * from.height);
  for (auto& pixel : source) pixel = random();
  // Ratios of 1.6, 1.28, 1.8 and 2.0 across and down.
  for (const Size to : {Size{1280, 960}, Size{1024, 768}, Size{1440, 1080}, Size{1600, 1200}}) {
    SCOPED_TRACE(std::to_string(to.width) + "x" + std::to_string(to.height));
    PageScaler scaler(from.width, from.height, to.width, to.height);
    const auto out = scaled(scaler, source, from.width);
    int far_off = 0;
    // Every seventh output row, every column, and the three low bytes only; the top byte is not
    // checked.
    for (int y = 0; y < to.height; y += 7)
      for (int x = 0; x < to.width; ++x)
        for (int shift : {0, 8, 16}) {
          const double want = expected_channel(source, from, to, x, y, shift);
          const int got = out[std::size_t(y) * to.width + x] >> shift & 0xFF;
          // Counts the samples more than 2 off the model, so one expectation reports a total
          // instead of thousands of separate failures.
          far_off += std::abs(got - want) > 2.0;
        }
    EXPECT_EQ(far_off, 0);
  }
}

TEST(PageScaler, ASolidPictureStaysSolid) {
  // The channels 0xFE, 0x80 and 0x01 sit near both ends of the range. A weighted sum of equal
  // values must come back exactly, and ASSERT stops at the first pixel that does not.
  const std::vector<std::uint32_t> source(64 * 48, 0x00FE8001);
  PageScaler scaler(64, 48, 100, 75);
  for (std::uint32_t pixel : scaled(scaler, source, 64)) ASSERT_EQ(pixel, 0x00FE8001u);
}

// Presentation scales again only the output rows a changed source row reaches.
TEST(PageScaler, ASourceRowReachesExactlyTheOutputRowsItsChangeShowsIn) {
  const Size from{80, 60}, to{128, 96};
  std::vector<std::uint32_t> source(std::size_t(from.width) * from.height, 0x00404040);
  PageScaler scaler(from.width, from.height, to.width, to.height);
  const auto before = scaled(scaler, source, from.width);
  // Each source row in turn is turned from grey to white across its whole width and compared with
  // the single `before` image.
  for (int row = 0; row < from.height; ++row) {
    auto changed = source;
    for (int x = 0; x < from.width; ++x) changed[std::size_t(row) * from.width + x] = 0x00FFFFFF;
    const auto after = scaled(scaler, changed, from.width);
    for (int y = 0; y < to.height; ++y) {
      const bool differs = !std::equal(after.begin() + std::ptrdiff_t(y) * to.width,
                                       after.begin() + std::ptrdiff_t(y + 1) * to.width,
                                       before.begin() + std::ptrdiff_t(y) * to.width);
      // The test reads the range as first_row_from inclusive and last_row_from exclusive.
      // Asserting equality in both directions means every reached row must change and no other row
      // may.
      const bool reached = y >= scaler.first_row_from(row) && y < scaler.last_row_from(row);
      ASSERT_EQ(differs, reached) << "source row " << row << ", output row " << y;
    }
  }
}

}  // namespace
}  // namespace kv
