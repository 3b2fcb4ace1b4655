#pragma once

#include <cstdint>
#include <vector>

namespace kv {

// Scales a picture of 32-bit pixels (0xXXRRGGBB) up to a larger size by
// bilinear filtering, as a monitor's scaler does with a mode smaller than its
// own: each output pixel mixes the two nearest source pixels across and the
// two nearest down, weighed by distance in steps of 1/256. Every byte is
// mixed alike, the top one too, which the screen does not show.
class PageScaler {
 public:
  PageScaler(int source_width, int source_height, int width, int height);

  int width() const { return static_cast<int>(left_.size()); }
  int height() const { return static_cast<int>(rows_.size()); }
  // The output rows [first, last) that source row `row` reaches.
  int first_row_from(int row) const { return reach_[row].first; }
  int last_row_from(int row) const { return reach_[row].last; }

  // Writes output rows [first, last) from the source picture, whose rows are
  // `pitch` pixels apart, to rows `out_pitch` pixels apart from `out`.
  void scale_rows(const std::uint32_t* source, std::ptrdiff_t pitch, int first, int last,
                  std::uint32_t* out, std::ptrdiff_t out_pitch);

 private:
  // Where an output pixel samples: source index and the weight of the next one.
  struct Tap {
    int index;
    std::uint32_t weight;
  };
  struct Reach {
    int first, last;
  };
  static std::vector<Tap> taps(int source_size, int size);
  // Source row `row` scaled across, into the slot that does not hold `keep`.
  const std::uint32_t* across(const std::uint32_t* source, std::ptrdiff_t pitch, int row,
                              const std::uint32_t* keep);

  // Per output column, the two source columns it mixes and the second's weight,
  // apart so that the mixing runs in vectors.
  std::vector<int> left_, right_;
  std::vector<std::uint8_t> weight_;  // for each of the column's four bytes
  std::vector<Tap> rows_;
  std::vector<Reach> reach_;
  // Two source rows scaled across, kept for the output rows that follow.
  std::vector<std::uint32_t> across_[2];
  std::vector<std::uint32_t> lefts_, rights_;  // one row's source pixels, picked
  int across_row_[2] = {-1, -1};
};

}  // namespace kv
