#include "platform/pixels/kernels.h"

namespace kv::pixels {
namespace {

// The image's share of each channel, out of `whole`: none, all and half have
// rows of their own, quicker than the general mix and equal to it.
ChangedRows blend(const Blit& rows, int share, int whole, ChangedRows (*keyed)(const Blit&),
                  ChangedRows (*average)(const Blit&), ChangedRows (*mix)(const Blit&, int)) {
  if (share == 0) return ChangedRows(rows.height);
  if (share == whole) return keyed(rows);
  if (2 * share == whole) return average(rows);
  return mix(rows, share);
}

}  // namespace

ChangedRows blend_16(const Kernels& kernels, const Blit& rows, int weight) {
  return blend(rows, (weight + 7) >> 3, 32, kernels.keyed_16, kernels.average_16, kernels.mix_16);
}

// Weight 0 draws nothing, although a share of 1/256 would still move a
// channel by one where the image is darker.
ChangedRows blend_32(const Kernels& kernels, const Blit& rows, int weight) {
  return blend(rows, weight == 0 ? 0 : weight + 1, 256, kernels.keyed_32, kernels.average_32,
        kernels.mix_32);
}

const char* isa_name(Isa isa) {
  switch (isa) {
    case Isa::reference:
      return "reference";
    case Isa::sse2:
      return "sse2";
    case Isa::avx2:
      return "avx2";
    case Isa::avx512bw:
      return "avx512bw";
  }
  return "";
}

const Kernels* kernels_for(Isa isa) {
  switch (isa) {
    case Isa::reference:
      return &reference_kernels;
    // Every x86-64 processor has SSE2; a 32-bit x86 one may not.
    case Isa::sse2:
      return __builtin_cpu_supports("sse2") ? &sse2_kernels : nullptr;
    case Isa::avx2:
      return __builtin_cpu_supports("avx2") ? &avx2_kernels : nullptr;
    case Isa::avx512bw:
      return __builtin_cpu_supports("avx512bw") ? &avx512bw_kernels : nullptr;
  }
  return nullptr;
}

const Kernels& active_kernels() {
  static const Kernels* const best = [] {
    if (const Kernels* k = kernels_for(Isa::avx512bw)) return k;
    if (const Kernels* k = kernels_for(Isa::avx2)) return k;
    if (const Kernels* k = kernels_for(Isa::sse2)) return k;
    return &reference_kernels;
  }();
  return *best;
}

}  // namespace kv::pixels
