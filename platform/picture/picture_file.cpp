#include "platform/picture/picture_file.h"

#include <cerrno>
#include <cstdint>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/error.h"
#include "platform/picture/bmp_decoder.h"
#include "platform/picture/conversion_palette.h"

namespace kv {
namespace {

constexpr std::size_t name_length_limit = 259;
constexpr std::uint8_t bmp_format = 0x42;

// An open regular file, read by offset into a buffer of the largest read so far.
class FileSource final : public ByteSource {
 public:
  FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  std::uint64_t size() const override { return size_; }

  int read(std::uint64_t offset, std::size_t count, const std::uint8_t*& bytes) override {
    if (buffer_.size() < count) buffer_.resize(count);
    for (std::size_t done = 0; done < count;) {
      const ssize_t n = pread(fd_, buffer_.data() + done, count - done, static_cast<off_t>(offset + done));
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n == 0) {
        return EIO;  // shorter than when it was opened
      } else if (errno != EINTR) {
        return errno;
      }
    }
    bytes = buffer_.data();
    return 0;
  }

 private:
  int fd_;
  std::uint64_t size_;
  std::vector<std::uint8_t> buffer_;
};

int load_open_file(Image& image, int fd) {
  struct stat status;
  if (fstat(fd, &status) != 0) return errno;
  if (S_ISDIR(status.st_mode)) return EISDIR;
  if (!S_ISREG(status.st_mode)) return ENODEV;

  FileSource file(fd, static_cast<std::uint64_t>(status.st_size));
  // 0xFD and 0xFE start raw image dumps, which the game's pictures never are.
  const std::uint8_t* format = nullptr;
  if (file.size() == 0) return EINVAL;
  if (const int error = file.read(0, 1, format)) return error;
  if (*format != bmp_format) return *format == 0xFD || *format == 0xFE ? ENOTSUP : EINVAL;
  return decode_bmp(file, image.view(), conversion_palette());
}

int load(Image& image, const std::string& path) {
  // Without O_NONBLOCK a FIFO's open waits for a writer; without O_NOCTTY a
  // terminal could become the controlling one.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = load_open_file(image, fd);
  close(fd);
  return error;
}

}  // namespace

std::string picture_path(std::string_view name) {
  std::string path(name.substr(0, name_length_limit));
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

bool load_picture(Image& image, std::string_view name) {
  if (const int error = load(image, picture_path(name))) {
    set_error(error);
    return false;
  }
  return true;
}

}  // namespace kv
