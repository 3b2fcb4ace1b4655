#include <cstdint>
#include <span>

#include "platform/picture/bmp_decoder.h"
#include "platform/picture/image.h"
#include "platform/picture/image_padding_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The palette persists from input to input, as it does from load to load.
  static kv::Palette palette{};
  static kv::Image odd16 = *kv::Image::create(45, 45, 16);
  static kv::Image odd32 = *kv::Image::create(7, 5, 32);
  const std::span<const std::uint8_t> file(data, size);
  kv::decode_bmp(file, odd16.view(), palette);
  kv::decode_bmp(file, odd32.view(), palette);
  kv::check_padding(odd16);
  kv::check_padding(odd32);
  return 0;
}
