// Writes the fuzz targets' seed corpus into the folder given: small pictures of
// every bit depth and table size, a few of the malformed kinds, and headers of
// extreme sizes.
#include <cstdio>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/picture/bmp_writer.h"

namespace {

// Values from 0 to modulus - 1 that vary with the index: each index is multiplied by the constant
// in wrapping unsigned 32-bit arithmetic, shifted right by 7 and reduced, so index 0 gives 0 and
// index 1 gives 20737779, which is 1 for modulus 2.
std::vector<std::uint32_t> pattern(int count, std::uint32_t modulus) {
  std::vector<std::uint32_t> values;
  for (int i = 0; i < count; ++i) values.push_back((static_cast<std::uint32_t>(i) * 2654435761u >> 7) % modulus);
  return values;
}

// Each entry gets its own colour, kept to 24 bits: entry 2 is 0x02060E.
std::vector<std::uint32_t> table(int entries) {
  std::vector<std::uint32_t> colours;
  for (int i = 0; i < entries; ++i) colours.push_back(static_cast<std::uint32_t>(i) * 0x010307u & 0xFFFFFF);
  return colours;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
    return 2;
  }
  std::vector<std::vector<std::uint8_t>> seeds;
  const auto add = [&](const kv::BmpPicture& picture) { seeds.push_back(kv::write_bmp(picture)); };

  // For each indexed depth there is one picture with a full table of 2, 16 or 256 entries, and one
  // with only 2 entries whose pixel indices still run up to entries - 1.
  for (const int bits : {1, 4, 8}) {
    const int entries = 1 << bits;
    add({.width = 9, .height = 5, .bits = bits, .table = table(entries), .pixels = pattern(45, entries)});
    add({.width = 3, .height = 2, .bits = bits, .table = table(2), .pixels = pattern(6, entries)});
  }
  // Rows of 50 × 3 = 150 bytes round up to 152, so each row carries 2 padding bytes.
  add({.width = 50, .height = 50, .bits = 24, .pixels = pattern(2500, 0x1000000)});
  add({.width = 5, .height = 3, .bits = 32, .pixels = pattern(15, 0xFFFFFFFF)});
  // A colour table in a 24-bit file moves the pixel data to 54 + 3 × 4 = 66.
  add({.width = 2, .height = 2, .bits = 24, .table = table(3), .pixels = {0xFF00FF, 0xFA02FA, 1, 2}});
  add({.width = 4, .height = -4, .bits = 8, .table = table(4), .pixels = pattern(16, 4)});
  add({.width = 4, .height = 4, .bits = 16, .pixels = pattern(16, 0x10000)});
  add({.width = 4, .height = 4, .bits = 8, .table = table(16), .pixels = pattern(16, 256), .compression = 1});
  // The header points at byte 61, while write_bmp puts the rows right after the one-entry table,
  // at 58.
  kv::BmpPicture odd_offset{.width = 3, .height = 3, .bits = 24, .table = table(1), .pixels = pattern(9, 0x1000000)};
  odd_offset.data_offset = 61;
  add(odd_offset);
  // 7 rows of 24 bytes after the 54-byte header make 222 bytes; halving leaves 111, which is two
  // whole rows and 9 bytes of a third.
  auto truncated = kv::write_bmp({.width = 7, .height = 7, .bits = 24, .pixels = pattern(49, 0x1000000)});
  truncated.resize(truncated.size() / 2);
  seeds.push_back(truncated);

  // Headers of the format's extremes, which a file followed by a hole can fill.
  for (const auto& [width, height, bits] : {std::tuple{0x7FFFFFFF, 2, 32}, {1, 0x7FFFFFFF, 24}, {0x40000001, 3, 1}}) {
    auto extreme = kv::write_bmp({.width = 2, .height = 2, .bits = bits, .pixels = {1, 2, 3, 4}});
    kv::set_u32(extreme, 18, static_cast<std::uint32_t>(width));
    kv::set_u32(extreme, 22, static_cast<std::uint32_t>(height));
    seeds.push_back(extreme);
  }
  // 0x80000000 read as a signed 32-bit height is the lowest value, and its negation does not fit
  // in 32 bits.
  auto lowest = kv::write_bmp({.width = 2, .height = 2, .bits = 24, .pixels = {1, 2, 3, 4}});
  kv::set_u32(lowest, 22, 0x80000000u);
  seeds.push_back(lowest);

  // Seeds are written as seed0.bmp, seed1.bmp and so on, in the order they were added; the first
  // write that fails ends the program with 1.
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    const std::string path = std::string(argv[1]) + "/seed" + std::to_string(i) + ".bmp";
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(seeds[i].data()), static_cast<std::streamsize>(seeds[i].size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
