/*
 * Upscales a 32-bit picture by bilinear filtering in two passes. The constructor works out, for
 * each output column and row, a source index and a 1/256 weight for the next index, and records
 * which output rows each source row feeds. scale_rows builds each output row by mixing two source
 * rows that across() has first scaled horizontally into one of two cached slots, so neighbouring
 * output rows that sample the same source rows scale them once per call.
 */
#include "platform/pixels/page_scaler.h"

#include <algorithm>

namespace kv {
namespace {

// The bytes of a and b mixed, b weighing weights[i] of 256 for byte i, rounded
// to nearest. Every sum fits 16 bits, so the loop runs in 16-bit vector lanes.
void mix_bytes(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* weights, std::uint8_t* out,
               std::size_t count) {
  // For example a 0, b 255 and weight 128 give (32640 + 128) >> 8 = 128.
  for (std::size_t i = 0; i < count; ++i)
    out[i] = static_cast<std::uint8_t>(
        static_cast<std::uint16_t>(a[i] * (256 - weights[i]) + b[i] * weights[i] + 128) >> 8);
}

// The same with one weight for every byte.
void mix_bytes(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t weight, std::uint8_t* out,
               std::size_t count) {
  // Weight is at most 255, so keep runs from 1 to 256, and weight 0 gives back a unchanged.
  const std::uint16_t keep = static_cast<std::uint16_t>(256 - weight);
  for (std::size_t i = 0; i < count; ++i)
    out[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(a[i] * keep + b[i] * weight + 128) >> 8);
}

const std::uint8_t* bytes(const std::uint32_t* pixels) { return reinterpret_cast<const std::uint8_t*>(pixels); }
std::uint8_t* bytes(std::uint32_t* pixels) { return reinterpret_cast<std::uint8_t*>(pixels); }

}  // namespace

std::vector<PageScaler::Tap> PageScaler::taps(int source_size, int size) {
  std::vector<Tap> taps(static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i) {
    // The centre of output pixel i in source pixels, in 1/256: (i + ½) × source / size − ½.
    const std::int64_t at = ((2 * std::int64_t{i} + 1) * source_size * 256 + size) / (2 * std::int64_t{size}) - 128;
    // Outputs before the first source centre or past the last take that edge pixel with weight 0,
    // so a nonzero weight never needs a pixel beyond the source.
    if (at <= 0) {
      taps[i] = {0, 0};
    } else if (at >= (std::int64_t{source_size} - 1) * 256) {
      taps[i] = {source_size - 1, 0};
    } else {
      // Whole source pixels go in the index and the 1/256 remainder becomes the weight.
      taps[i] = {static_cast<int>(at >> 8), static_cast<std::uint32_t>(at & 255)};
    }
  }
  return taps;
}

PageScaler::PageScaler(int source_width, int source_height, int width, int height)
    : rows_(taps(source_height, height)), reach_(static_cast<std::size_t>(source_height), Reach{height, 0}) {
  for (const Tap tap : taps(source_width, width)) {
    left_.push_back(tap.index);
    right_.push_back(std::min(tap.index + 1, source_width - 1));
    for (int channel = 0; channel < 4; ++channel) weight_.push_back(static_cast<std::uint8_t>(tap.weight));
  }
  for (int y = 0; y < height; ++y) {
    const Tap tap = rows_[y];
    // A zero-weight row reads only its index row; a source row that no output samples keeps first
    // at height and last at 0, an empty range.
    for (int row : {tap.index, tap.weight ? tap.index + 1 : tap.index}) {
      reach_[row].first = std::min(reach_[row].first, y);
      reach_[row].last = std::max(reach_[row].last, y + 1);
    }
  }
  for (auto* row : {&across_[0], &across_[1], &lefts_, &rights_}) row->resize(left_.size());
}

const std::uint32_t* PageScaler::across(const std::uint32_t* source, std::ptrdiff_t pitch, int row,
                                        const std::uint32_t* keep) {
  for (int kept = 0; kept < 2; ++kept)
    if (across_row_[kept] == row) return across_[kept].data();
  // Fresh rows go to slot 0 unless slot 0 holds keep, so the upper row stays readable while the
  // lower one is built.
  const int slot = across_[0].data() == keep ? 1 : 0;
  const std::uint32_t* from = source + row * pitch;
  std::uint32_t* out = across_[slot].data();
  const std::size_t width = left_.size();
  for (std::size_t x = 0; x < width; ++x) {
    lefts_[x] = from[left_[x]];
    rights_[x] = from[right_[x]];
  }
  mix_bytes(bytes(lefts_.data()), bytes(rights_.data()), weight_.data(), bytes(out), width * 4);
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
    // Weight 0 makes the output row equal to the upper row, so the second source row is not
    // scaled.
    if (tap.weight == 0) {
      std::copy(upper, upper + left_.size(), out);
      continue;
    }
    // Passing upper keeps it from being overwritten; the next output row often asks for these same
    // two rows, which the cache check then returns.
    const std::uint32_t* lower = across(source, pitch, tap.index + 1, upper);
    mix_bytes(bytes(upper), bytes(lower), static_cast<std::uint8_t>(tap.weight), bytes(out), left_.size() * 4);
  }
}

}  // namespace kv
