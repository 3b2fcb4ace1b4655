/*
 * Opens a path read-only, keeping only regular files and their size, and reads byte ranges of it
 * by offset, retrying short and interrupted reads. The descriptor is closed when the object is
 * destroyed.
 */
#include "platform/picture/regular_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

RegularFile::~RegularFile() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
}

int RegularFile::open(const std::string& path) {
  // Without O_NONBLOCK a FIFO's open waits for a writer; without O_NOCTTY a
  // terminal could become the controlling one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  // The descriptor is stored before the checks so that the destructor still closes it when fstat
  // or the type check fails.
  handle_ = fd;
  struct stat status;
  if (fstat(fd, &status) != 0) return errno;
  if (S_ISDIR(status.st_mode)) return EISDIR;
  if (!S_ISREG(status.st_mode)) return ENODEV;
  size_ = static_cast<std::uint64_t>(status.st_size);
  return 0;
}

int RegularFile::read_at(std::uint64_t offset, std::uint8_t* into, std::size_t count) {
  for (std::size_t done = 0; done < count;) {
    const ssize_t n = pread(static_cast<int>(handle_), into + done, count - done,
                            static_cast<off_t>(offset + done));
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0) {
      return EIO;
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

std::string system_path(std::string_view name) {
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

}  // namespace kv
