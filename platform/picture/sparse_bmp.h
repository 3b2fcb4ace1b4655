#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "platform/picture/bmp_writer.h"

// Picture files of gigabytes that take kilobytes on disk: only the pieces
// written take space, the rest is a hole that reads as zeros.
namespace kv {

struct FilePiece {
  std::uint64_t offset;
  std::vector<std::uint8_t> bytes;
};

inline bool write_sparse_file(const std::string& path, std::uint64_t size, const std::vector<FilePiece>& pieces) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool written = ftruncate(fd, static_cast<off_t>(size)) == 0;
  for (const FilePiece& piece : pieces) {
    written = written && pwrite(fd, piece.bytes.data(), piece.bytes.size(), static_cast<off_t>(piece.offset)) ==
                             static_cast<ssize_t>(piece.bytes.size());
  }
  return close(fd) == 0 && written;
}

// A BMP of `height` rows whose top rows, stored last, are `top` (of fewer rows
// and no colour table); the rows below them are a hole.
inline bool write_tall_bmp(const std::string& path, const BmpPicture& top, std::uint32_t height) {
  const std::vector<std::uint8_t> small = write_bmp(top);
  const std::uint64_t row_size = (small.size() - 54) / static_cast<unsigned>(top.height);
  const std::uint64_t size = 54 + row_size * height;
  std::vector<std::uint8_t> header(small.begin(), small.begin() + 54);
  set_u32(header, 2, static_cast<std::uint32_t>(size));  // wraps past 4 GiB, as the field does
  set_u32(header, 22, height);
  return write_sparse_file(path, size,
                           {{0, header}, {size - (small.size() - 54), {small.begin() + 54, small.end()}}});
}

}  // namespace kv
