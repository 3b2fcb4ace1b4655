#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pixels/changed_rows.h"

// The row operations behind blend_copy(), keyed_copy() and the screen
// conversion, one table per instruction set. Tests and benchmarks pick tables
// explicitly.
namespace kv::pixels {

// Already placed and clipped rows: `width` pixels from each of `height` rows.
struct Blit {
  std::uint8_t* dst;
  std::ptrdiff_t dst_stride;
  const std::uint8_t* src;
  std::ptrdiff_t src_stride;
  int width;
  int height;
};

// Each copy leaves the page alone where the image has the mask colour; where
// it does not, the page channel p and the image channel i become what is said
// below. Each returns the rows in which any page pixel took a new value.
struct Kernels {
  // i.
  ChangedRows (*keyed_16)(const Blit& rows);
  ChangedRows (*keyed_32)(const Blit& rows);
  // floor((p + i) / 2).
  ChangedRows (*average_16)(const Blit& rows);
  ChangedRows (*average_32)(const Blit& rows);
  // p + floor((i − p) · share / 32) per 5-6-5 field, share 1 to 31.
  ChangedRows (*mix_16)(const Blit& rows, int share);
  // p + floor((i − p) · share / 256) per byte, share 2 to 255.
  ChangedRows (*mix_32)(const Blit& rows, int share);
  // widen_565_row() from row_conversion.h.
  void (*widen_565)(const std::uint16_t* page, std::uint32_t* screen, int count);
};

// The blended copy at a weight of 0 to 255 with one table's row operations:
// the single place that turns a weight into nothing, a keyed copy, an average
// or a mix.
ChangedRows blend_16(const Kernels& kernels, const Blit& rows, int weight);
ChangedRows blend_32(const Kernels& kernels, const Blit& rows, int weight);

enum class Isa { reference, sse2, avx2, avx512bw };
inline constexpr Isa all_isas[] = {Isa::reference, Isa::sse2, Isa::avx2, Isa::avx512bw};
const char* isa_name(Isa isa);

// nullptr when this processor cannot run that instruction set.
const Kernels* kernels_for(Isa isa);

// The fastest table this processor runs, chosen once.
const Kernels& active_kernels();

extern const Kernels reference_kernels;
extern const Kernels sse2_kernels;
extern const Kernels avx2_kernels;
extern const Kernels avx512bw_kernels;

}  // namespace kv::pixels
