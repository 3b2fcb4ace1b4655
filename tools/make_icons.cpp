// Draws the game's menu icon from its own main-menu picture: the castle and the
// moon cut square from it, averaged down to each size, with rounded corners.
// At 16 and 32 pixels the square holds the castle alone, so its towers still
// read as towers. Writes FOLDER/NxN/apps/kestovaria.png for the hicolor icon
// theme's sizes; the build makes them for the package from gfx/mainmenu.bmp,
// so no PNG is kept in the sources.
//   make_icons PICTURE FOLDER
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/picture/image.h"
#include "platform/picture/picture_file.h"
#include "tools/png_writer.h"

namespace {

constexpr int picture_width = 800, picture_height = 600;
// A square of the picture.
struct Crop {
  int left, top, size;
};
constexpr Crop castle_and_moon = {372, 60, 360}, castle = {430, 170, 220};
constexpr std::array sizes = {16, 32, 48, 64, 128, 256};

struct Sums {
  std::vector<float> red, green, blue;
};

// Each channel of the cropped square averaged down to size × size, every source pixel
// weighted by how much of it an icon pixel covers.
Sums average_down(const kv::Image& picture, Crop crop, int size) {
  const double step = static_cast<double>(crop.size) / size;
  // weights[i] lists (source offset, weight) pairs for icon column or row i.
  std::vector<std::vector<std::pair<int, float>>> weights(size);
  for (int i = 0; i < size; ++i) {
    const double from = i * step, to = (i + 1) * step;
    for (int s = static_cast<int>(from); s < static_cast<int>(std::ceil(to)); ++s) {
      const double overlap = std::min<double>(s + 1, to) - std::max<double>(s, from);
      if (overlap > 0) weights[i].push_back({s, static_cast<float>(overlap / step)});
    }
  }
  Sums sums{std::vector<float>(size * size), std::vector<float>(size * size), std::vector<float>(size * size)};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float r = 0, g = 0, b = 0;
      for (const auto& [sy, wy] : weights[y])
        for (const auto& [sx, wx] : weights[x]) {
          const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(picture.row(crop.top + sy))[crop.left + sx];
          const float w = wx * wy;
          r += w * static_cast<float>(p >> 16 & 0xFF);
          g += w * static_cast<float>(p >> 8 & 0xFF);
          b += w * static_cast<float>(p & 0xFF);
        }
      sums.red[y * size + x] = r;
      sums.green[y * size + x] = g;
      sums.blue[y * size + x] = b;
    }
  return sums;
}

// How much of icon pixel (x, y) lies inside the rounded square, from 4 × 4 samples.
float coverage(int x, int y, int size) {
  const float radius = std::max(2.f, size / 8.f);
  int inside = 0;
  for (int sy = 0; sy < 4; ++sy)
    for (int sx = 0; sx < 4; ++sx) {
      const float px = x + (sx + 0.5f) / 4, py = y + (sy + 0.5f) / 4;
      const float cx = std::clamp(px, radius, size - radius), cy = std::clamp(py, radius, size - radius);
      if ((px - cx) * (px - cx) + (py - cy) * (py - cy) <= radius * radius) ++inside;
    }
  return inside / 16.f;
}

std::vector<std::uint32_t> draw_icon(const kv::Image& picture, int size) {
  const Sums sums = average_down(picture, size <= 32 ? castle : castle_and_moon, size);
  const auto byte = [](float v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
  std::vector<std::uint32_t> icon(size * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int i = y * size + x;
      icon[i] = byte(255 * coverage(x, y, size)) << 24 | byte(sums.red[i]) << 16 | byte(sums.green[i]) << 8 |
                byte(sums.blue[i]);
    }
  return icon;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icons PICTURE FOLDER\n");
    return 2;
  }
  auto picture = kv::Image::create(picture_width, picture_height, 32);
  if (!kv::load_picture(*picture, argv[1])) {
    std::fprintf(stderr, "make_icons: cannot load %s\n", argv[1]);
    return 1;
  }
  for (const int size : sizes) {
    const std::string side = std::to_string(size);
    const std::filesystem::path folder = std::filesystem::path(argv[2]) / (side + "x" + side) / "apps";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const auto bytes = kv::tools::write_png(size, size, draw_icon(*picture, size));
    std::ofstream out(folder / "kestovaria.png", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", (folder / "kestovaria.png").c_str());
      return 1;
    }
  }
  return 0;
}
