#include "platform/picture/bmp_decoder.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>

namespace kv {
namespace {

constexpr std::size_t header_size = 54;
constexpr std::uint32_t info_header_size = 40;

std::uint32_t read_u32(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t read_u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// Truncation, no rounding. Magenta and the colours near it (red and blue of 248
// or more, green of 3 or less) come out as the mask word 0xF81F by themselves.
std::uint16_t to_16(unsigned red, unsigned green, unsigned blue) {
  return static_cast<std::uint16_t>((red >> 3) << 11 | (green >> 2) << 5 | blue >> 3);
}
std::uint32_t to_32(unsigned red, unsigned green, unsigned blue) {
  return 0xFF000000u | red << 16 | green << 8 | blue;
}

template <typename Pixel>
Pixel from_rgb(unsigned red, unsigned green, unsigned blue) {
  if constexpr (sizeof(Pixel) == 2) {
    return to_16(red, green, blue);
  } else {
    return to_32(red, green, blue);
  }
}

// One picture row of `count` pixels into image pixels. Paletted pixels go
// through `lookup`, the palette already converted to the image's format.
template <typename Pixel>
void decode_row(const std::uint8_t* src, unsigned bits, int count, const Pixel* lookup, Pixel* dst) {
  switch (bits) {
    case 1:
      for (int x = 0; x < count; ++x) dst[x] = lookup[(src[x >> 3] >> (7 - (x & 7))) & 1];
      break;
    case 4:
      for (int x = 0; x < count; ++x) dst[x] = lookup[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
      break;
    case 8:
      for (int x = 0; x < count; ++x) dst[x] = lookup[src[x]];
      break;
    case 24:
      for (int x = 0; x < count; ++x, src += 3) dst[x] = from_rgb<Pixel>(src[2], src[1], src[0]);
      break;
    case 32:
      for (int x = 0; x < count; ++x, src += 4) {
        if constexpr (sizeof(Pixel) == 2) {
          dst[x] = to_16(src[2], src[1], src[0]);
        } else {
          dst[x] = read_u32(src);  // the top byte as stored
        }
      }
      break;
  }
}

// Bytes read at once: several rows of a narrow picture, so that a large image
// takes few reads, yet a small fixed amount of memory.
constexpr std::uint64_t read_budget = 64 * 1024;

// Where the rows that land in the image lie in the file.
struct RowLayout {
  std::uint64_t data_start;
  std::uint64_t row_size;
  unsigned bits;
  std::int64_t picture_height;
  int width;       // pixels written per row
  int first_row;   // image rows first_row to last_row - 1 are written
  int last_row;
};

// Image row r is file row picture_height - 1 - r. Reads go in file order,
// bottom of the region first, so a failed read leaves the rows below it written.
template <typename Pixel>
int decode_rows(ByteSource& file, const RowLayout& rows, const Palette& palette, const PixelView& image) {
  Pixel lookup[256];
  for (int i = 0; i < 256; ++i) lookup[i] = from_rgb<Pixel>(palette[i].red, palette[i].green, palette[i].blue);
  // Only the start of a row holds pixels that land; the last row of a read stops there.
  const std::uint64_t used = (static_cast<std::uint64_t>(rows.width) * rows.bits + 7) / 8;
  const auto rows_per_read = static_cast<int>(std::max<std::uint64_t>(read_budget / rows.row_size, 1));
  for (int bottom = rows.last_row; bottom > rows.first_row;) {
    const int count = std::min(rows_per_read, bottom - rows.first_row);
    const std::uint64_t offset =
        rows.data_start + static_cast<std::uint64_t>(rows.picture_height - bottom) * rows.row_size;
    const std::uint8_t* bytes = nullptr;
    if (const int error = file.read(offset, static_cast<std::size_t>((count - 1) * rows.row_size + used), bytes))
      return error;
    for (int i = 0; i < count; ++i)
      decode_row(bytes + i * rows.row_size, rows.bits, rows.width, lookup,
                 reinterpret_cast<Pixel*>(image.row(bottom - 1 - i)));
    bottom -= count;
  }
  return 0;
}

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  int read(std::uint64_t offset, std::size_t count, const std::uint8_t*& bytes) override {
    if (offset > bytes_.size() || count > bytes_.size() - offset) return EIO;
    bytes = bytes_.data() + offset;
    return 0;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace

int decode_bmp(ByteSource& file, const PixelView& image, Palette& palette) {
  const std::uint8_t* header = nullptr;
  if (file.size() < header_size) return EINVAL;
  if (const int error = file.read(0, header_size, header)) return error;
  if (header[0] != 'B' || header[1] != 'M' || read_u32(header + 14) != info_header_size) return EINVAL;

  const std::uint32_t data_offset = read_u32(header + 10);
  const auto width = static_cast<std::int32_t>(read_u32(header + 18));
  const auto height = static_cast<std::int32_t>(read_u32(header + 22));
  const unsigned bits = read_u16(header + 28);
  const std::uint32_t compression = read_u32(header + 30);

  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return ENOTSUP;
  if (compression != 0 || data_offset < header_size) return ENOTSUP;
  // The offset only counts the table's entries: the pixel data follows the table directly.
  const std::size_t entries = (data_offset - header_size) / 4;
  if (entries > palette.size()) return ENOTSUP;
  if (width < 0) return EINVAL;

  const std::uint64_t data_start = header_size + entries * 4;
  if (file.size() < data_start) return EIO;
  if (entries > 0) {
    const std::uint8_t* table = nullptr;
    if (const int error = file.read(header_size, entries * 4, table)) return error;
    for (std::size_t i = 0; i < entries; ++i) palette[i] = {table[4 * i + 2], table[4 * i + 1], table[4 * i]};
  }

  // Rows stored top row first are not loaded.
  if (height < 0) return EINVAL;

  // At most 2^31 × 32 bits a row: no overflow in 64 bits.
  const std::uint64_t row_size = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
  // Rows come bottom row first; only whole rows count as read. Every offset
  // computed below lies within the file, as only rows read are ever reached.
  const std::int64_t rows_read =
      row_size == 0 ? height : std::min<std::uint64_t>(height, (file.size() - data_start) / row_size);
  const RowLayout rows{.data_start = data_start,
                       .row_size = row_size,
                       .bits = bits,
                       .picture_height = height,
                       .width = std::min(image.width, width),
                       .first_row = static_cast<int>(height - rows_read),
                       .last_row = std::min(image.height, height)};
  if (rows.width > 0 && rows.first_row < rows.last_row) {
    const int error = image.bytes_per_pixel == 2 ? decode_rows<std::uint16_t>(file, rows, palette, image)
                                                 : decode_rows<std::uint32_t>(file, rows, palette, image);
    if (error) return error;
  }
  return rows_read < height ? EIO : 0;
}

int decode_bmp(std::span<const std::uint8_t> file, const PixelView& image, Palette& palette) {
  MemorySource source(file);
  return decode_bmp(source, image, palette);
}

}  // namespace kv
