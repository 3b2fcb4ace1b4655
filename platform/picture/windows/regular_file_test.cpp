/*
 * Checks on Windows that load_picture reads a real BMP by either slash form and refuses a folder,
 * a missing file and device names, each within a second, with the expected error and the image's
 * bytes untouched.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/error.h"
#include "platform/picture/bmp_writer.h"
#include "platform/picture/image.h"
#include "platform/picture/picture_file.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// Only regular files are read as pictures: a folder, or a device name in a
// picture's place, fails at once and leaves the image as it was.
TEST(WindowsPictureFile, OnlyRegularFilesAreReadAndNoneBlocks) {
  const fs::path previous = fs::current_path();
  // The process id in the folder's name keeps runs at the same time from sharing one folder.
  const fs::path folder = fs::temp_directory_path() / ("kv-picture-" + std::to_string(GetCurrentProcessId()));
  fs::create_directories(folder / "gfx" / "folder");
  fs::current_path(folder);
  const std::vector<std::uint8_t> bytes = write_bmp({.width = 2, .height = 2, .bits = 24, .pixels = {1, 2, 3, 4}});
  std::ofstream("gfx/cursor.bmp", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

  const struct {
    const char* name;
    int error;  // 0: loads
  } names[] = {
      {"gfx\\cursor.bmp", 0}, {"gfx/cursor.bmp", 0}, {"gfx\\folder", EISDIR}, {"gfx\\gone.bmp", ENOENT},
      {"CON", ENODEV},        {"NUL", ENODEV},       {"COM1", ENODEV},        {"gfx\\NUL.bmp", ENODEV},
  };
  for (const auto& name : names) {
    SCOPED_TRACE(name.name);
    Image image = *Image::create(2, 2, 32);
    // A copy of all stride × height bytes, so a refused name can be shown to have written nothing.
    std::vector<std::uint8_t> before(image.row(0), image.row(0) + image.stride() * image.height());
    // Cleared first, so last_error reports only this load.
    set_error(0);
    const auto start = std::chrono::steady_clock::now();
    const bool loaded = load_picture(image, name.name);
    // The time bound catches a name that waits, as opening a port could.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    if (name.error == 0) {
      EXPECT_TRUE(loaded);
      std::uint32_t bottom_left;
      std::memcpy(&bottom_left, image.row(1), 4);
      EXPECT_EQ(bottom_left, 0xFF000003u);
    } else {
      EXPECT_FALSE(loaded);
      EXPECT_EQ(last_error(), name.error);
      EXPECT_TRUE(std::equal(before.begin(), before.end(), image.row(0)));
    }
  }
  // The old working folder is restored first, since Windows does not remove the folder a process
  // is working in.
  fs::current_path(previous);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace kv
