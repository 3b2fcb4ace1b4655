/*
 * Tests picture names and loading from end to end. Each fixture test writes BMP files built with
 * write_bmp into a fresh temporary working folder, loads them through load_picture, and compares
 * pixels, error numbers or whole image bytes. Special files check that only regular files are read
 * and that nothing blocks. Sparse files of gigabytes check that loads reach far offsets while peak
 * resident memory grows by less than 4096 KiB.
 */
#include "platform/picture/picture_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/error.h"
#include "platform/picture/bmp_writer.h"
#include "platform/picture/sparse_bmp.h"
#include "tests/support/process_usage.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh working directory, as the program looks pictures up there.
class PictureFile : public ::testing::Test {
 protected:
  // The working folder changes for the whole process, so the relative names in the tests resolve
  // inside the temporary folder.
  void SetUp() override {
    char pattern[] = "/tmp/kv-picture-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  // Restores the old working folder, then removes the temporary one with everything the test
  // wrote.
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }

  static void write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }

  // Takes every byte of every row, padding included, so a comparison also catches writes into the
  // padding.
  static std::vector<std::uint8_t> all_bytes(const Image& image) {
    return {image.row(0), image.row(0) + image.stride() * image.height()};
  }

  // Reads the 4 bytes of pixel x in row y as one native 32-bit word.
  static std::uint32_t pixel32(const Image& image, int x, int y) {
    std::uint32_t word;
    std::memcpy(&word, image.row(y) + 4 * x, 4);
    return word;
  }

  fs::path dir_, previous_;
};

// 250 x's and a converted backslash make 251 characters, so only 8 of the 10 letters fit within
// 259.
TEST(PicturePath, BothSlashesSeparateFoldersAndOnly259CharactersCount) {
  EXPECT_EQ(picture_path("gfx\\cursor.bmp"), "gfx/cursor.bmp");
  EXPECT_EQ(picture_path("a/b\\c"), "a/b/c");
  const std::string long_name = std::string(250, 'x') + "\\abcdefghij";
  EXPECT_EQ(picture_path(long_name), std::string(250, 'x') + "/abcdefgh");
}

// A 24-bit file has no alpha, so a 32-bit image gets 0xFF in the top byte.
TEST_F(PictureFile, LoadsTheNamedBmpFile) {
  write("gfx/cursor.bmp", write_bmp({.width = 2, .height = 1, .bits = 24, .pixels = {0x102030, 0x405060}}));
  Image image = *Image::create(2, 1, 32);
  ASSERT_TRUE(load_picture(image, "gfx\\cursor.bmp"));
  EXPECT_EQ(pixel32(image, 0, 0), 0xFF102030u);
  EXPECT_EQ(pixel32(image, 1, 0), 0xFF405060u);
}

// full.bmp leaves both table entries in the palette, and short.bmp replaces only entry 0, so its
// pixel index 1 still finds 0x222222 from the first load.
TEST_F(PictureFile, PaletteCarriesOverFromOneLoadToTheNext) {
  write("full.bmp", write_bmp({.width = 2, .height = 1, .bits = 8, .table = {0x111111, 0x222222}}));
  write("short.bmp", write_bmp({.width = 2, .height = 1, .bits = 8, .table = {0x333333}, .pixels = {0, 1}}));
  Image image = *Image::create(2, 1, 32);
  ASSERT_TRUE(load_picture(image, "full.bmp"));
  ASSERT_TRUE(load_picture(image, "short.bmp"));
  EXPECT_EQ(pixel32(image, 0, 0), 0xFF333333u);
  EXPECT_EQ(pixel32(image, 1, 0), 0xFF222222u);
}

struct FailedLoad {
  const char* name;
  std::vector<std::uint8_t> bytes;
  int error;
  bool exists = true;
};

// Offset 28 is the header's bits-per-pixel field; setting it to 16 makes a BMP that is expected to
// fail with ENOTSUP.
TEST_F(PictureFile, FailedLoadsLeaveTheImageAndSayWhy) {
  const auto bmp = write_bmp({.width = 2, .height = 2, .bits = 24, .pixels = {1, 2, 3, 4}});
  auto raw_dump = bmp;
  raw_dump[0] = 0xFD;
  auto other_dump = bmp;
  other_dump[0] = 0xFE;
  auto unknown = bmp;
  unknown[0] = 'P';
  auto refused = bmp;
  refused[28] = 16;
  const FailedLoad cases[] = {
      {"missing", {}, ENOENT, false},
      {"empty", {}, EINVAL},
      {"raw dump FD", raw_dump, ENOTSUP},
      {"raw dump FE", other_dump, ENOTSUP},
      {"unknown format", unknown, EINVAL},
      {"refused BMP", refused, ENOTSUP},
  };
  for (const FailedLoad& c : cases) {
    SCOPED_TRACE(c.name);
    // The missing case is never written, so opening it fails with ENOENT, while the empty case is
    // written with no bytes.
    if (c.exists) write(c.name, c.bytes);
    Image image = *Image::create(2, 2, 16);
    const auto before = all_bytes(image);
    // Clears the error so that an earlier failure cannot make the check pass.
    set_error(0);
    EXPECT_FALSE(load_picture(image, c.name));
    EXPECT_EQ(last_error(), c.error);
    EXPECT_EQ(all_bytes(image), before);
  }
}

TEST_F(PictureFile, OnlyRegularFilesAreReadAndNoneBlocks) {
  write("gfx/cursor.bmp", write_bmp({.width = 2, .height = 2, .bits = 24, .pixels = {1, 2, 3, 4}}));
  ASSERT_EQ(mkfifo("fifo.bmp", 0600), 0);
  fs::create_directory("gfx/folder");
  fs::create_symlink("gfx/cursor.bmp", "link.bmp");
  fs::create_symlink("gfx/gone.bmp", "dangling.bmp");
  // A bound Unix socket and an unlocked pseudo-terminal give names that are neither regular files
  // nor folders; opening a socket fails with ENXIO.
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  const sockaddr_un address{.sun_family = AF_UNIX, .sun_path = "socket.bmp"};
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(unlockpt(terminal), 0);

  const struct {
    const char* kind;
    std::string name;
    int error;  // 0: loads
  } kinds[] = {
      {"FIFO without a writer", "fifo.bmp", ENODEV},
      {"folder", "gfx\\folder", EISDIR},
      {"endless device", "/dev/zero", ENODEV},
      {"terminal", ptsname(terminal), ENODEV},
      {"socket", "socket.bmp", ENXIO},
      {"link to a picture", "link.bmp", 0},
      {"dangling link", "dangling.bmp", ENOENT},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.kind);
    Image image = *Image::create(2, 2, 32);
    const auto before = all_bytes(image);
    set_error(0);
    alarm(10);  // a blocked load ends the test instead of hanging it
    const bool loaded = load_picture(image, kind.name);
    alarm(0);
    if (kind.error == 0) {
      EXPECT_TRUE(loaded);
      // The pixels are {1, 2, 3, 4} top row first, so the first pixel of row 1 is 3, with alpha
      // 0xFF.
      EXPECT_EQ(pixel32(image, 0, 1), 0xFF000003u);
    } else {
      EXPECT_FALSE(loaded);
      EXPECT_EQ(last_error(), kind.error);
      EXPECT_EQ(all_bytes(image), before);
    }
  }
  close(listener);
  close(terminal);
}

// Image rows are checked against the picture's own top rows: 0xRRGGBB.
std::uint32_t tall_pixel(int x, int y) { return static_cast<std::uint32_t>(x * 7 ^ y * 131) & 0xFFFFFF; }

TEST_F(PictureFile, HugeSparsePictureLoadsItsTopRowsInLittleMemory) {
  BmpPicture top{.width = 800, .height = 600, .bits = 24};
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) top.pixels.push_back(tall_pixel(x, y));
  // 800 × 900,000 pixels: 2 GiB of rows.
  ASSERT_TRUE(write_tall_bmp("huge.bmp", top, 900'000));
  // 900,000 rows of 800 × 3 = 2400 bytes make 2.16 billion bytes of rows, above the 2,000,000,000
  // checked.
  ASSERT_GT(fs::file_size("huge.bmp"), 2'000'000'000u);
  Image image = *Image::create(800, 600, 32);

  const long before = testing::reset_own_peak();
  ASSERT_GE(before, 0) << "the kernel does not let the peak memory be reset";
  ASSERT_TRUE(load_picture(image, "huge.bmp"));
  // Growth under 4096 KiB, far below the file's size, shows the load did not hold the whole file
  // in memory.
  EXPECT_LT(testing::peak_resident_kib(getpid()) - before, 4096) << "KiB more at the peak";

  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) ASSERT_EQ(pixel32(image, x, y), 0xFF000000u | tall_pixel(x, y)) << x << ", " << y;
}

struct ExtremeFile {
  const char* name;
  std::int32_t width, height;
  int bits;
};

TEST_F(PictureFile, RowsAndOffsetsOfGigabytesReachTheRightBytes) {
  // Each picture's rows are whole (the file is sparse); only the first pixels
  // of the three top rows are set: blue 40, 80 and 120.
  const ExtremeFile cases[] = {
      {"widest 32-bit rows: 8 GiB each", 0x7FFFFFFF, 3, 32},
      {"tallest picture: 8 GiB of rows", 1, 0x7FFFFFFF, 24},
  };
  for (const ExtremeFile& c : cases) {
    SCOPED_TRACE(c.name);
    // 0x7FFFFFFF pixels of 4 bytes make rows of 8 GiB less 4 bytes; a one-pixel 24-bit row is 4
    // bytes with its padding.
    const std::uint64_t row_size = (static_cast<std::uint64_t>(c.width) * c.bits + 31) / 32 * 4;
    auto header = write_bmp({.width = 1, .height = 1, .bits = c.bits});
    header.resize(54);
    set_u32(header, 18, static_cast<std::uint32_t>(c.width));
    set_u32(header, 22, static_cast<std::uint32_t>(c.height));
    std::vector<FilePiece> pieces{{0, header}};
    // Rows are stored bottom first, so image row y lies at 54 + (height - 1 - y) × row_size, and
    // each 4-byte piece sets the blue byte of that row's first pixel.
    for (std::uint8_t y = 0; y < 3; ++y)
      pieces.push_back({54 + (c.height - 1 - y) * row_size, {static_cast<std::uint8_t>(40 * (y + 1)), 0, 0, 0}});
    // The file ends after the last row, at 54 + height × row_size, and only the header and the
    // three pieces hold data.
    ASSERT_TRUE(write_sparse_file("extreme.bmp", 54 + c.height * row_size, pieces));

    for (const int depth : {16, 32}) {
      Image image = *Image::create(1, 3, depth);
      const long before = testing::reset_own_peak();
      ASSERT_TRUE(load_picture(image, "extreme.bmp")) << depth;
      EXPECT_LT(testing::peak_resident_kib(getpid()) - before, 4096) << "KiB more at the peak";
      for (int y = 0; y < 3; ++y) {
        const std::uint32_t colour = 0xFF000000u | static_cast<std::uint32_t>(40 * (y + 1));
        if (depth == 16) {
          std::uint16_t word;
          std::memcpy(&word, image.row(y), 2);
          EXPECT_EQ(word, colour_to_16(colour)) << y;
        } else {
          // The 32-bit file's fourth byte is 0 and the image keeps it as alpha, while 24-bit
          // pixels get 0xFF.
          EXPECT_EQ(pixel32(image, 0, y), c.bits == 32 ? colour & 0xFFFFFFu : colour) << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kv
