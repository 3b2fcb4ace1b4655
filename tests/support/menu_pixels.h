#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/picture/image.h"

// The menu screen as the whole-program tests expect to see it, built from the
// game's own pictures and the font, as 0xRRGGBB the way a 24-bit screen shows
// the page: 16-bit pixels widened by shifting.
namespace kv::expected {

constexpr int width = 800, height = 600;

// A picture pixel once the fade-in has settled: each channel one below the
// picture's (never below 0), at 16 bits in 5-6-5 fields.
std::uint32_t settled(const Image& picture, int x, int y);
// An image pixel at full strength, or nothing for the mask colour.
std::optional<std::uint32_t> shown(const Image& image, int x, int y);
// The title's colour at a page pixel: green, its black edge, or nothing.
std::optional<std::uint32_t> title_pixel(int x, int y, int depth);
// The whole settled screen, the cursor image drawn with its top-left at (left, top).
std::vector<std::uint32_t> settled_screen(const Image& menu, const Image& cursor, int left, int top);

}  // namespace kv::expected
