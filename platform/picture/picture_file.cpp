/*
 * Turns a picture name into a path and opens it as a regular file. It then checks the first byte
 * and hands a by-offset reading source to the BMP decoder, which writes into the image through the
 * conversion palette. Errors travel as error numbers up to load_picture, which records them with
 * set_error.
 */
#include "platform/picture/picture_file.h"

#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/error.h"
#include "platform/picture/bmp_decoder.h"
#include "platform/picture/conversion_palette.h"
#include "platform/picture/regular_file.h"

namespace kv {
namespace {

constexpr std::size_t name_length_limit = 259;
constexpr std::uint8_t bmp_format = 0x42;

// A regular file, read by offset into a buffer of the largest read so far.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(RegularFile& file) : file_(file) {}
  std::uint64_t size() const override { return file_.size(); }

  // The returned pointer is only good until the next read, which may reallocate the buffer; the
  // buffer only grows.
  int read(std::uint64_t offset, std::size_t count, const std::uint8_t*& bytes) override {
    if (buffer_.size() < count) buffer_.resize(count);
    if (const int error = file_.read_at(offset, buffer_.data(), count)) return error;
    bytes = buffer_.data();
    return 0;
  }

 private:
  RegularFile& file_;
  std::vector<std::uint8_t> buffer_;
};

int load(Image& image, const std::string& path) {
  RegularFile opened;
  if (const int error = opened.open(path)) return error;
  FileSource file(opened);
  // 0xFD and 0xFE start raw image dumps, which the game's pictures never are.
  const std::uint8_t* format = nullptr;
  if (file.size() == 0) return EINVAL;
  if (const int error = file.read(0, 1, format)) return error;
  // Only a first byte of 0x42 reaches the decoder; the two dump markers give ENOTSUP and any other
  // byte gives EINVAL.
  if (*format != bmp_format) return *format == 0xFD || *format == 0xFE ? ENOTSUP : EINVAL;
  return decode_bmp(file, image.view(), conversion_palette());
}

}  // namespace

// The name is cut before the slashes are converted, so a 300-character name opens its first 259
// characters.
std::string picture_path(std::string_view name) { return system_path(name.substr(0, name_length_limit)); }

bool load_picture(Image& image, std::string_view name) {
  if (const int error = load(image, picture_path(name))) {
    set_error(error);
    return false;
  }
  return true;
}

}  // namespace kv
