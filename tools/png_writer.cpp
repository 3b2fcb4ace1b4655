/*
 * Builds a PNG file in memory: write_png writes the signature, then IHDR, IDAT and IEND chunks
 * through chunk, which appends each one's length, type, data and CRC-32. The pixel rows, each led
 * by a filter byte, are wrapped by zlib_stored in uncompressed deflate blocks and closed with the
 * Adler-32 of the rows, so no compression library is needed.
 */
#include "tools/png_writer.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kv::tools {
namespace {

// Table-driven CRC-32 as PNG uses it; the static table is built once, on the first call.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // Starting from all ones and inverting at the end are part of the standard CRC-32, the same
  // value zlib's crc32 gives.
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Both sums are reduced after every byte, so each stays below 65521 and fits its 16 bits when
// packed.
std::uint32_t adler32(const std::vector<std::uint8_t>& data) {
  std::uint32_t a = 1, b = 0;
  for (const std::uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

// Big-endian, as PNG stores every length and integer field.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& out, std::string_view type, const std::vector<std::uint8_t>& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers the type and data but not the length, hence it starts at `start`.
  put32(out, crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored deflate blocks, each at most 65535 bytes.
std::vector<std::uint8_t> zlib_stored(const std::vector<std::uint8_t>& raw) {
  std::vector<std::uint8_t> out = {0x78, 0x01};
  std::size_t at = 0;
  // A do-while so that empty input still yields one final block of length zero, which a decoder
  // needs to find the stream's end.
  do {
    const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
    const bool last = at + length == raw.size();
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<std::uint8_t>(length));
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    // Each stored block's length is followed by its ones' complement, low byte first; 300 gives 2C
    // 01 D3 FE.
    out.push_back(static_cast<std::uint8_t>(~length));
    out.push_back(static_cast<std::uint8_t>(~length >> 8));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
               raw.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  } while (at < raw.size());
  put32(out, adler32(raw));
  return out;
}

}  // namespace

std::vector<std::uint8_t> write_png(int width, int height, const std::vector<std::uint32_t>& pixels) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

  std::vector<std::uint8_t> header;
  put32(header, static_cast<std::uint32_t>(width));
  put32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  chunk(out, "IHDR", header);

  std::vector<std::uint8_t> raw;
  // Each row is one filter byte plus four bytes a pixel; 16 × 16 gives 16 × 65 = 1040 bytes.
  raw.reserve(static_cast<std::size_t>(height) * (1 + 4 * static_cast<std::size_t>(width)));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter type None
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
      // Input is 0xAARRGGBB, but colour type 6 stores R, G, B, A in that order, so alpha moves
      // last.
      raw.insert(raw.end(), {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                             static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)});
    }
  }
  chunk(out, "IDAT", zlib_stored(raw));
  chunk(out, "IEND", {});
  return out;
}

}  // namespace kv::tools
