// Loads each input by name, as the program loads its pictures, from a file in
// memory: once as it is, and once followed by a hole of 64 GiB, so that headers
// claiming rows of gigabytes find them whole.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include "platform/picture/image.h"
#include "platform/picture/image_padding_check.h"
#include "platform/picture/picture_file.h"

namespace {

constexpr std::uint64_t hole = std::uint64_t{1} << 36;

void load(kv::Image& image, const std::string& name) {
  kv::load_picture(image, name);
  kv::check_padding(image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int fd = memfd_create("picture", MFD_CLOEXEC);
  static const std::string name = "/proc/self/fd/" + std::to_string(fd);
  static kv::Image odd16 = *kv::Image::create(47, 3, 16);
  static kv::Image odd32 = *kv::Image::create(9, 41, 32);
  if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  load(odd16, name);
  load(odd32, name);
  if (ftruncate(fd, static_cast<off_t>(size + hole)) != 0) std::abort();
  load(odd16, name);
  load(odd32, name);
  return 0;
}
