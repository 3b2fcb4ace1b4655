#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/picture/conversion_palette.h"
#include "platform/pixel_view.h"

namespace kv {

// The bytes a picture is decoded from: memory, or an open file read by offset.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t size() const = 0;
  // Points `bytes` at `count` bytes from `offset`; the caller keeps them within
  // size(). They stay valid until the next read. Returns 0, or the error number
  // of a failed read.
  virtual int read(std::uint64_t offset, std::size_t count, const std::uint8_t*& bytes) = 0;
};

// Decodes an uncompressed BMP file of 1, 4, 8, 24 or 32 bits per pixel into the
// top-left corner of `image` (2 or 4 bytes per pixel), converting paletted
// pixels through `palette`, whose first entries the file's colour table
// replaces. Only the region both share is written; nothing outside it is.
// Only the header, the colour table and the rows that land in the image are
// read, a few rows at a time, so neither time nor memory grows with the file.
//
// Returns 0, or the error number of the failure:
// - EINVAL: not a BMP file, an information header other than 40 bytes, a
//   negative width, or a negative height (rows stored top row first);
// - ENOTSUP: 15 or 16 bits per pixel, another unknown bit count, compression,
//   a pixel-data offset below 54 or more than 256 colour-table entries;
// - EIO: the colour table or the pixel data ends early;
// - the source's own error number when a read fails.
// Every failure leaves the image untouched, but for pixel data that ends early
// or cannot be read: the rows read (from the bottom of the picture upward) stay
// written.
int decode_bmp(ByteSource& file, const PixelView& image, Palette& palette);

// The same for a file already in memory.
int decode_bmp(std::span<const std::uint8_t> file, const PixelView& image, Palette& palette);

}  // namespace kv
