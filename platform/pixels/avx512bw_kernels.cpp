// Built with -mavx512bw. Only intrinsics, this file's own code and the row
// fetching it includes may be used here: an inline function from a shared
// header, compiled with these flags, could be the copy the linker keeps for
// the whole program.
//
// Its kernels resemble avx2_kernels.cpp's on purpose: the same rules with the
// same kinds of instruction at twice the width. It keeps its own row loops
// because lane masks let it finish rows and skip mask pixels without the
// scalar row ends and selects the other files share.
#include <immintrin.h>

#include "platform/pixels/kernels.h"

namespace kv::pixels {
namespace {

using Vec = __m512i;

// Mask bits are set for image pixels to skip. The averages and the byte mix
// are worked as in the SSE2 kernels, where the comments say why they are exact.
struct Pixels16 {
  using Pixel = std::uint16_t;
  using Mask = __mmask32;
  static constexpr int per_vector = 32;
  static Mask first(int n) { return _cvtu32_mask32((1u << n) - 1); }
  static Vec load(const Pixel* p, Mask m) { return _mm512_maskz_loadu_epi16(m, p); }
  static void store(Pixel* p, Mask m, Vec v) { _mm512_mask_storeu_epi16(p, m, v); }
  static Mask is_mask(Vec i) {
    return _mm512_cmpeq_epi16_mask(i, _mm512_set1_epi16(static_cast<short>(0xF81F)));
  }
  static Vec keep_where(Mask m, Vec p, Vec out) { return _mm512_mask_blend_epi16(m, out, p); }
};

struct Pixels32 {
  using Pixel = std::uint32_t;
  using Mask = __mmask16;
  static constexpr int per_vector = 16;
  static Mask first(int n) { return _cvtu32_mask16((1u << n) - 1); }
  static Vec load(const Pixel* p, Mask m) { return _mm512_maskz_loadu_epi32(m, p); }
  static void store(Pixel* p, Mask m, Vec v) { _mm512_mask_storeu_epi32(p, m, v); }
  static Mask is_mask(Vec i) {
    return _mm512_cmpeq_epi32_mask(_mm512_and_si512(i, _mm512_set1_epi32(0xFFFFFF)),
                                   _mm512_set1_epi32(0xFF00FF));
  }
  static Vec keep_where(Mask m, Vec p, Vec out) { return _mm512_mask_blend_epi32(m, out, p); }
};

Vec average_565(Vec p, Vec i) {
  const Vec half = _mm512_srli_epi16(
      _mm512_and_si512(_mm512_xor_si512(p, i), _mm512_set1_epi16(static_cast<short>(0xF7DE))), 1);
  return _mm512_add_epi16(_mm512_and_si512(p, i), half);
}

Vec average_bytes(Vec p, Vec i) {
  return _mm512_sub_epi8(_mm512_avg_epu8(p, i),
                         _mm512_and_si512(_mm512_xor_si512(p, i), _mm512_set1_epi8(1)));
}

// Per field, a page and image pair of bytes in each 16-bit lane, weighed by
// (32 − a, a) in one multiply-add: p·(32 − a) + i·a, at most 63·32, then >> 5.
Vec mix_565(Vec p, Vec i, Vec weights) {
  const auto mask = [](int bits) { return _mm512_set1_epi16(static_cast<short>(bits)); };
  // The page's field in the low byte, the image's in the high byte.
  const auto pair = [&](Vec page_low, Vec image_high) {
    return _mm512_mask_blend_epi8(_cvtu64_mask64(0xAAAAAAAAAAAAAAAAull), page_low, image_high);
  };
  const auto weigh = [&](Vec pairs) { return _mm512_maddubs_epi16(pairs, weights); };
  const Vec blue =
      _mm512_srli_epi16(weigh(_mm512_and_si512(pair(p, _mm512_slli_epi16(i, 8)), mask(0x1F1F))), 5);
  const Vec green = _mm512_and_si512(
      weigh(_mm512_and_si512(pair(_mm512_srli_epi16(p, 5), _mm512_slli_epi16(i, 3)), mask(0x3F3F))),
      mask(0x07E0));
  // Shifted down, red is all there is in the bytes it takes.
  const Vec red = _mm512_and_si512(
      _mm512_slli_epi16(weigh(pair(_mm512_srli_epi16(p, 11), _mm512_srli_epi16(i, 3))), 6),
      mask(0xF800));
  return _mm512_or_si512(_mm512_or_si512(red, green), blue);
}

Vec mix_bytes(Vec p, Vec i, Vec a) {
  const Vec low = _mm512_set1_epi16(0x00FF), high = _mm512_set1_epi16(static_cast<short>(0xFF00));
  const Vec pe = _mm512_and_si512(p, low), ie = _mm512_and_si512(i, low);
  const Vec even = _mm512_srli_epi16(
      _mm512_add_epi16(_mm512_slli_epi16(p, 8), _mm512_mullo_epi16(_mm512_sub_epi16(ie, pe), a)),
      8);
  const Vec po = _mm512_srli_epi16(p, 8), io = _mm512_srli_epi16(i, 8);
  const Vec odd = _mm512_and_si512(
      _mm512_add_epi16(_mm512_and_si512(p, high), _mm512_mullo_epi16(_mm512_sub_epi16(io, po), a)),
      high);
  return _mm512_or_si512(even, odd);
}

// Each pixel is read once into a register: left to itself the compiler folds
// the loads into every instruction that uses them, and the extra reads are
// what limits a kernel this short.
Vec load(const void* at) {
  Vec v = _mm512_loadu_si512(at);
  asm("" : "+v"(v));
  return v;
}

#include "platform/pixels/fetch_ahead.inc"

// Row ends use the same step under a lane mask, so nothing falls back to
// scalar code; lanes past the end load as 0 and come out 0. Bits that differ
// between what was and what is written gather in `changed`.
template <typename Format, typename Mix>
ChangedRows for_rows(const Blit& rows, Mix mix) {
  using Pixel = typename Format::Pixel;
  constexpr int n = Format::per_vector;
  // Copies, since a vector store may alias anything, even `rows`.
  const Blit r = rows;
  ChangedRows changed_rows(r.height);
  for (int y = 0; y < r.height; ++y) {
    auto* d = reinterpret_cast<Pixel*>(r.dst + y * r.dst_stride);
    auto* s = reinterpret_cast<const Pixel*>(r.src + y * r.src_stride);
    Vec changed = _mm512_setzero_si512();
    int x = 0;
    for (; x + n <= r.width; x += n) {
      fetch_ahead_of(d + x);
      fetch_ahead_of(s + x);
      const Vec p = load(d + x), i = load(s + x);
      const Vec out = Format::keep_where(Format::is_mask(i), p, mix(p, i));
      _mm512_storeu_si512(d + x, out);
      changed = _mm512_or_si512(changed, _mm512_xor_si512(p, out));
    }
    if (x < r.width) {
      const auto lanes = Format::first(r.width - x);
      const Vec p = Format::load(d + x, lanes), i = Format::load(s + x, lanes);
      const Vec out = Format::keep_where(Format::is_mask(i), p, mix(p, i));
      Format::store(d + x, lanes, out);
      changed = _mm512_or_si512(changed, _mm512_xor_si512(p, out));
    }
    if (_mm512_test_epi64_mask(changed, changed) != 0) changed_rows.set(y);
  }
  return changed_rows;
}

const auto copy = [](Vec, Vec i) { return i; };

ChangedRows keyed_16(const Blit& rows) { return for_rows<Pixels16>(rows, copy); }
ChangedRows keyed_32(const Blit& rows) { return for_rows<Pixels32>(rows, copy); }
ChangedRows average_16(const Blit& rows) { return for_rows<Pixels16>(rows, average_565); }
ChangedRows average_32(const Blit& rows) { return for_rows<Pixels32>(rows, average_bytes); }

ChangedRows mix_16(const Blit& rows, int share) {
  const Vec weights = _mm512_set1_epi16(static_cast<short>(share << 8 | (32 - share)));
  return for_rows<Pixels16>(rows, [weights](Vec p, Vec i) { return mix_565(p, i, weights); });
}

ChangedRows mix_32(const Blit& rows, int share) {
  const Vec weights = _mm512_set1_epi16(static_cast<short>(share));
  return for_rows<Pixels32>(rows, [weights](Vec p, Vec i) { return mix_bytes(p, i, weights); });
}

// The pixels `lanes` picks, widened in 16-bit lanes as in the SSE2 kernels. The
// interleaves work within each 128-bit quarter, so the 64-bit parts are first
// put where they leave pixels 0 to 15 in the low halves' reach and 16 to 31 in
// the high halves'. (The zero-masking form of the move keeps every part: g++
// 12 warns about the undefined filler of the plain one.)
void widen_565_vector(const std::uint16_t* page, std::uint32_t* screen, __mmask32 lanes) {
  const auto mask = [](int bits) { return _mm512_set1_epi16(static_cast<short>(bits)); };
  const Vec p = _mm512_maskz_permutexvar_epi64(static_cast<__mmask8>(0xFF),
                                               _mm512_set_epi64(7, 3, 6, 2, 5, 1, 4, 0),
                                               _mm512_maskz_loadu_epi16(lanes, page));
  const Vec low = _mm512_or_si512(_mm512_slli_epi16(_mm512_and_si512(p, mask(0x07E0)), 5),
                                  _mm512_slli_epi16(_mm512_and_si512(p, mask(0x001F)), 3));
  const Vec high =
      _mm512_or_si512(_mm512_and_si512(_mm512_srli_epi16(p, 8), mask(0x00F8)), mask(0xFF00));
  const unsigned bits = _cvtmask32_u32(lanes);
  _mm512_mask_storeu_epi32(screen, _cvtu32_mask16(bits & 0xFFFF), _mm512_unpacklo_epi16(low, high));
  _mm512_mask_storeu_epi32(screen + 16, _cvtu32_mask16(bits >> 16),
                           _mm512_unpackhi_epi16(low, high));
}

// Stores that straddle cache lines cost about a fifth more here (a window
// surface in private memory or a texture may be only 16-byte aligned), so a
// first, shorter step brings the screen to a 64-byte boundary.
void widen_565(const std::uint16_t* page, std::uint32_t* screen, int count) {
  const int to_boundary = static_cast<int>((0 - reinterpret_cast<std::uintptr_t>(screen)) % 64 / 4);
  int x = to_boundary < count ? to_boundary : count;
  if (x > 0) widen_565_vector(page, screen, Pixels16::first(x));
  for (; x + 32 <= count; x += 32) widen_565_vector(page + x, screen + x, _cvtu32_mask32(~0u));
  if (x < count) widen_565_vector(page + x, screen + x, Pixels16::first(count - x));
}

}  // namespace

const Kernels avx512bw_kernels = {keyed_16, keyed_32, average_16, average_32,
                                  mix_16,   mix_32,   widen_565};

}  // namespace kv::pixels
