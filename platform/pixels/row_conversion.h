#pragma once

#include <cstddef>
#include <cstdint>

// Declarations only, so that the vector kernels' files, built for wider
// instruction sets, can include this without compiling any shared inline code.
namespace kv {

struct PixelView;

// Rows [first, first + count) of a page written to screen rows `pitch` bytes
// apart, in the screen's pixel format: 4 bytes (0xXXRRGGBB) or 2 (5-6-5).
// Our own conversion: a 16-bit pixel is widened by shifting with the low bits
// left 0, so white shows as 248, 252, 248; a 32-bit pixel is copied, its top
// byte with it; a 32-bit pixel on a 16-bit screen is truncated.
void convert_rows(const PixelView& page, int first, int count, std::uint8_t* screen,
                  std::ptrdiff_t pitch, int screen_bytes_per_pixel);

// The row rules convert_rows follows, pixel by pixel. It widens with the
// fastest kernel the processor runs, which matches widen_565_row exactly.
void widen_565_row(const std::uint16_t* page, std::uint32_t* screen, int count);
void copy_8888_row(const std::uint32_t* page, std::uint32_t* screen, int count);
void copy_565_row(const std::uint16_t* page, std::uint16_t* screen, int count);
void narrow_8888_row(const std::uint32_t* page, std::uint16_t* screen, int count);

}  // namespace kv
