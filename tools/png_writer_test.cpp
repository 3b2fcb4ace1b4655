// The icon files are read by other programs' PNG decoders, so they are checked
// here with zlib's own inflate and checksum rather than with this writer's.
#include "tools/png_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>

namespace kv::tools {
namespace {

std::uint32_t read32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

struct Decoded {
  std::uint32_t width = 0, height = 0;
  std::uint8_t bit_depth = 0, colour_type = 0, interlace = 0;
  std::vector<std::uint8_t> raw;  // the inflated image data, filter bytes included
  std::vector<std::string> chunk_types;
};

// Walks the chunks, checking each one's CRC, and inflates the image data.
Decoded decode(const std::vector<std::uint8_t>& file) {
  Decoded out;
  const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_EQ(std::memcmp(file.data(), signature, 8), 0);
  std::vector<std::uint8_t> idat;
  std::size_t at = 8;
  while (at + 12 <= file.size()) {
    const std::uint32_t length = read32(&file[at]);
    const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    const std::uint8_t* data = &file[at + 8];
    EXPECT_EQ(read32(data + length), crc32(0, &file[at + 4], length + 4)) << type;
    out.chunk_types.push_back(type);
    if (type == "IHDR") {
      out.width = read32(data);
      out.height = read32(data + 4);
      out.bit_depth = data[8];
      out.colour_type = data[9];
      out.interlace = data[12];
    } else if (type == "IDAT") {
      idat.insert(idat.end(), data, data + length);
    }
    at += 12 + length;
  }
  EXPECT_EQ(at, file.size());
  out.raw.resize(out.height * (1 + 4 * out.width));
  uLongf size = out.raw.size();
  EXPECT_EQ(uncompress(out.raw.data(), &size, idat.data(), idat.size()), Z_OK);  // checks the Adler-32 too
  EXPECT_EQ(size, out.raw.size());
  return out;
}

// One pixel, and images whose data spans one and several 64 KiB stored blocks.
TEST(PngWriter, ZlibReadsBackEveryPixelAsRgba) {
  for (const auto& [width, height] : {std::pair{1, 1}, std::pair{16, 16}, std::pair{256, 256}, std::pair{301, 57}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    std::vector<std::uint32_t> pixels(width * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint32_t>(i * 2654435761u);

    const Decoded png = decode(write_png(width, height, pixels));
    EXPECT_EQ(png.chunk_types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    EXPECT_EQ(png.width, std::uint32_t(width));
    EXPECT_EQ(png.height, std::uint32_t(height));
    EXPECT_EQ(png.bit_depth, 8);
    EXPECT_EQ(png.colour_type, 6);
    EXPECT_EQ(png.interlace, 0);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* row = &png.raw[y * (1 + 4 * width)];
      EXPECT_EQ(row[0], 0);
      for (int x = 0; x < width; ++x) {
        const std::uint32_t p = pixels[y * width + x];
        const std::uint8_t* q = row + 1 + 4 * x;
        wrong += q[0] != (p >> 16 & 0xFF) || q[1] != (p >> 8 & 0xFF) || q[2] != (p & 0xFF) || q[3] != p >> 24;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace kv::tools
