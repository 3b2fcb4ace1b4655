#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// A regular file opened for reading by offset. Opening anything else fails at
// once, never waiting on it: a folder with EISDIR, and a FIFO, a socket or a
// device with ENODEV.
class RegularFile {
 public:
  RegularFile() = default;
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;
  ~RegularFile();

  // 0, or the error number of the failure.
  int open(const std::string& path);
  std::uint64_t size() const { return size_; }
  // Reads exactly `count` bytes from `offset`: 0, EIO when the file has become
  // shorter since it was opened, or the system's error number.
  int read_at(std::uint64_t offset, std::uint8_t* into, std::size_t count);

 private:
  std::intptr_t handle_ = -1;
  std::uint64_t size_ = 0;
};

// A picture name as this system's file functions take it, where backslashes
// and forward slashes both separate folders.
std::string system_path(std::string_view name);

}  // namespace kv
