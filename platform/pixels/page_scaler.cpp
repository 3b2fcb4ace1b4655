#include "platform/pixels/page_scaler.h"

#include <algorithm>

namespace kv {
namespace {

// a and b mixed per colour byte, b weighing `weight` of 256, rounded to
// nearest. Red and blue share one multiplication, their bytes being 16 bits
// apart; neither sum can carry into the other.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  const std::uint32_t keep = 256 - weight;
  const std::uint32_t red_blue =
      ((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight + 0x800080u) >> 8 & 0xFF00FFu;
  const std::uint32_t green = ((a & 0x00FF00u) * keep + (b & 0x00FF00u) * weight + 0x8000u) >> 8 & 0x00FF00u;
  return 0xFF000000u | red_blue | green;
}

}  // namespace

std::vector<PageScaler::Tap> PageScaler::taps(int source_size, int size) {
  std::vector<Tap> taps(static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i) {
    // The centre of output pixel i in source pixels, in 1/256: (i + ½) × source / size − ½.
    const std::int64_t at = ((2 * std::int64_t{i} + 1) * source_size * 256 + size) / (2 * std::int64_t{size}) - 128;
    if (at <= 0) {
      taps[i] = {0, 0};
    } else if (at >= (std::int64_t{source_size} - 1) * 256) {
      taps[i] = {source_size - 1, 0};
    } else {
      taps[i] = {static_cast<int>(at >> 8), static_cast<std::uint32_t>(at & 255)};
    }
  }
  return taps;
}

PageScaler::PageScaler(int source_width, int source_height, int width, int height)
    : source_width_(source_width),
      columns_(taps(source_width, width)),
      rows_(taps(source_height, height)),
      reach_(static_cast<std::size_t>(source_height), Reach{height, 0}) {
  for (int y = 0; y < height; ++y) {
    const Tap tap = rows_[y];
    for (int row : {tap.index, tap.weight ? tap.index + 1 : tap.index}) {
      reach_[row].first = std::min(reach_[row].first, y);
      reach_[row].last = std::max(reach_[row].last, y + 1);
    }
  }
  for (auto& row : across_) row.resize(columns_.size());
}

const std::uint32_t* PageScaler::across(const std::uint32_t* source, std::ptrdiff_t pitch, int row,
                                        const std::uint32_t* keep) {
  for (int kept = 0; kept < 2; ++kept)
    if (across_row_[kept] == row) return across_[kept].data();
  const int slot = across_[0].data() == keep ? 1 : 0;
  const std::uint32_t* from = source + row * pitch;
  std::uint32_t* out = across_[slot].data();
  for (std::size_t x = 0; x < columns_.size(); ++x) {
    const Tap tap = columns_[x];
    const int next = std::min(tap.index + 1, source_width_ - 1);
    out[x] = mix(from[tap.index], from[next], tap.weight);
  }
  across_row_[slot] = row;
  return out;
}

void PageScaler::scale_rows(const std::uint32_t* source, std::ptrdiff_t pitch, int first, int last,
                            std::uint32_t* out, std::ptrdiff_t out_pitch) {
  // The source may have changed since the last call.
  across_row_[0] = across_row_[1] = -1;
  for (int y = first; y < last; ++y, out += out_pitch) {
    const Tap tap = rows_[y];
    const std::uint32_t* upper = across(source, pitch, tap.index, nullptr);
    if (tap.weight == 0) {
      std::copy(upper, upper + columns_.size(), out);
      continue;
    }
    const std::uint32_t* lower = across(source, pitch, tap.index + 1, upper);
    for (std::size_t x = 0; x < columns_.size(); ++x) out[x] = mix(upper[x], lower[x], tap.weight);
  }
}

}  // namespace kv
