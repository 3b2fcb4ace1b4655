#pragma once

#include <cstdint>

// The drawing rules pixel by pixel: the definition every fast path must match.
// The vector kernels also use these for row ends shorter than a vector.
namespace kv::pixels {

// Shares as in Kernels::mix_16 and mix_32; half the whole is the average.
// Each tells whether any pixel of `dst` took a new value.
bool mix_row_16(std::uint16_t* dst, const std::uint16_t* src, int count, int share);
bool mix_row_32(std::uint32_t* dst, const std::uint32_t* src, int count, int share);
bool keyed_row_16(std::uint16_t* dst, const std::uint16_t* src, int count);
bool keyed_row_32(std::uint32_t* dst, const std::uint32_t* src, int count);

}  // namespace kv::pixels
