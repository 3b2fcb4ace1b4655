#pragma once

#include <cstdint>
#include <vector>

namespace kv::tools {

// The bytes of a PNG file of 8-bit RGBA pixels given as 0xAARRGGBB, top row
// first. The image data is deflated in stored blocks: no compression, so no
// compression library, and the package's own compression shrinks it anyway.
std::vector<std::uint8_t> write_png(int width, int height, const std::vector<std::uint32_t>& pixels);

}  // namespace kv::tools
