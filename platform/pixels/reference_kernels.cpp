/*
 * Gives scalar definitions of keyed copy (which skips mask pixels), average, and weighted mix at
 * 16 bits (5-6-5) and at 32 bits, and builds a Kernels table from them. for_rows walks a Blit row
 * by row, hands each pair of destination and source rows to a row function, and marks in a
 * ChangedRows the rows that took new values. Row functions store through write(), which reports a
 * change only when a pixel's value differs.
 */
#include "platform/pixels/reference_kernels.h"

#include "platform/pixel_view.h"
#include "platform/pixels/kernels.h"
#include "platform/pixels/row_conversion.h"

namespace kv::pixels {
namespace {

// p + floor((i - p) * share / 2^shift) for one channel. Since C++20 `>>` on a
// negative value is an arithmetic shift, which is the floor the rule asks for.
unsigned mix(unsigned p, unsigned i, int share, int shift) {
  // Worked in signed ints so that the difference can go negative. With p = 100, i = 201, share 128
  // and shift 8: 101 · 128 = 12928, and >> 8 gives 50, so the result is 150.
  const int pv = static_cast<int>(p);
  return static_cast<unsigned>(pv + (((static_cast<int>(i) - pv) * share) >> shift));
}

unsigned mix_field(unsigned p, unsigned i, int share, int position, unsigned field_mask) {
  // Moves the field to the low bits, mixes it with shift 5, so the share is out of 32, and moves
  // it back. Red sits at bit 11, green at bit 5 with 6 bits, blue at bit 0.
  return mix((p >> position) & field_mask, (i >> position) & field_mask, share, 5) << position;
}

template <typename Pixel, typename Row>
ChangedRows for_rows(const Blit& rows, Row row) {
  // One bit per blit row, set only when the row function returned true.
  ChangedRows changed(rows.height);
  for (int y = 0; y < rows.height; ++y) {
    // Row offsets are strides in bytes, applied before the cast to the pixel type.
    if (row(reinterpret_cast<Pixel*>(rows.dst + y * rows.dst_stride),
            reinterpret_cast<const Pixel*>(rows.src + y * rows.src_stride)))
      changed.set(y);
  }
  return changed;
}

// Writes `value` at `at`; true when that is a new value there.
template <typename Pixel>
bool write(Pixel& at, Pixel value) {
  const bool changed = at != value;
  at = value;
  return changed;
}

}  // namespace

bool mix_row_16(std::uint16_t* dst, const std::uint16_t* src, int count, int share) {
  bool changed = false;
  for (int x = 0; x < count; ++x) {
    const unsigned i = src[x];
    // A mask pixel leaves dst untouched and does not count as a change.
    if (is_mask_16(static_cast<std::uint16_t>(i))) continue;
    const unsigned p = dst[x];
    changed |= write(dst[x], static_cast<std::uint16_t>(mix_field(p, i, share, 11, 0x1F) |
                                                        mix_field(p, i, share, 5, 0x3F) |
                                                        mix_field(p, i, share, 0, 0x1F)));
  }
  return changed;
}

// The top byte is mixed like the colour bytes; it is never shown.
bool mix_row_32(std::uint32_t* dst, const std::uint32_t* src, int count, int share) {
  bool changed = false;
  for (int x = 0; x < count; ++x) {
    const std::uint32_t i = src[x];
    if (is_mask_32(i)) continue;
    const std::uint32_t p = dst[x];
    std::uint32_t out = 0;
    // Covers all four bytes, the top byte included.
    for (int shift = 0; shift < 32; shift += 8) {
      out |= mix((p >> shift) & 0xFF, (i >> shift) & 0xFF, share, 8) << shift;
    }
    changed |= write(dst[x], out);
  }
  return changed;
}

bool keyed_row_16(std::uint16_t* dst, const std::uint16_t* src, int count) {
  bool changed = false;
  for (int x = 0; x < count; ++x) {
    if (!is_mask_16(src[x])) changed |= write(dst[x], src[x]);
  }
  return changed;
}

bool keyed_row_32(std::uint32_t* dst, const std::uint32_t* src, int count) {
  bool changed = false;
  for (int x = 0; x < count; ++x) {
    if (!is_mask_32(src[x])) changed |= write(dst[x], src[x]);
  }
  return changed;
}

// Entries in order: keyed 16, keyed 32, average 16, average 32, mix 16, mix 32, widen. Each
// average is a mix at half the whole: 16 of 32 for 5-6-5 and 128 of 256 for bytes. Widening uses
// widen_565_row itself.
const Kernels reference_kernels = {
    [](const Blit& rows) {
      return for_rows<std::uint16_t>(rows, [&](auto* d, auto* s) { return keyed_row_16(d, s, rows.width); });
    },
    [](const Blit& rows) {
      return for_rows<std::uint32_t>(rows, [&](auto* d, auto* s) { return keyed_row_32(d, s, rows.width); });
    },
    [](const Blit& rows) {
      return for_rows<std::uint16_t>(rows, [&](auto* d, auto* s) { return mix_row_16(d, s, rows.width, 16); });
    },
    [](const Blit& rows) {
      return for_rows<std::uint32_t>(rows, [&](auto* d, auto* s) { return mix_row_32(d, s, rows.width, 128); });
    },
    [](const Blit& rows, int share) {
      return for_rows<std::uint16_t>(rows, [&](auto* d, auto* s) { return mix_row_16(d, s, rows.width, share); });
    },
    [](const Blit& rows, int share) {
      return for_rows<std::uint32_t>(rows, [&](auto* d, auto* s) { return mix_row_32(d, s, rows.width, share); });
    },
    widen_565_row,
};

}  // namespace kv::pixels
