#include "platform/display/windows/dib_presenter.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/pixels/row_conversion.h"
#include "platform/pixels/row_refresh.h"

namespace kv {
namespace {

// A top-down DIB of `rows` page rows in the screen's format: 0x00RRGGBB, or
// 5-6-5 through bit fields, which a 16-bit screen takes as it is.
struct RowsHeader {
  BITMAPINFOHEADER header;
  DWORD masks[3];
};

RowsHeader rows_header(int bytes_per_pixel, int rows) {
  RowsHeader info{};
  info.header.biSize = sizeof info.header;
  info.header.biWidth = page_width;
  info.header.biHeight = -rows;
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<WORD>(bytes_per_pixel * 8);
  if (bytes_per_pixel == 2) {
    info.header.biCompression = BI_BITFIELDS;
    info.masks[0] = 0xF800;
    info.masks[1] = 0x07E0;
    info.masks[2] = 0x001F;
  } else {
    info.header.biCompression = BI_RGB;
  }
  return info;
}

// Whether the surface the device context draws to keeps 8 bits a channel.
// A mode of 16 bits may be one in name only, its pixels kept deeper (Wine
// emulates such modes on a deeper X screen and widens 5-6-5 rows its own
// way): a colour with the low bits set, written and read back, tells.
bool keeps_eight_bit_channels(HDC dc) {
  constexpr std::uint32_t probe = 0x070307;
  const RowsHeader info = [] {
    RowsHeader one = rows_header(4, 1);
    one.header.biWidth = 1;
    return one;
  }();
  SetDIBitsToDevice(dc, 0, 0, 1, 1, 0, 0, 0, 1, &probe, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS);
  return GetPixel(dc, 0, 0) == RGB(0x07, 0x03, 0x07);
}

}  // namespace

bool DibPresenter::start(HWND window, int width, int height) {
  stop();
  window_ = window;
  HDC dc = GetDC(window);
  if (!dc) return false;
  // A 16-bit screen shows 5-6-5 rows unchanged; any other is given 32-bit
  // rows widened by our own shifts, not GDI's.
  bytes_per_pixel_ = GetDeviceCaps(dc, BITSPIXEL) == 16 && !keeps_eight_bit_channels(dc) ? 2 : 4;
  ReleaseDC(window, dc);
  placement_ = place_page(width, height, false);
  shown_.assign(std::size_t{page_width} * page_height * bytes_per_pixel_, 0);
  stale_ = true;
  return true;
}

void DibPresenter::stop() {
  window_ = nullptr;
  shown_ = {};
}

void DibPresenter::send_rows(HDC dc, int first, int count) {
  const RowsHeader info = rows_header(bytes_per_pixel_, count);
  const std::ptrdiff_t pitch = std::ptrdiff_t{page_width} * bytes_per_pixel_;
  SetDIBitsToDevice(dc, placement_.x, placement_.y + first, page_width, count, 0, 0, 0, count,
                    shown_.data() + first * pitch, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS);
}

std::optional<RowMarks> DibPresenter::present(const PixelView& page, const RowMarks& marks) {
  if (!window_) return std::nullopt;
  // A device context for each presentation: one kept for the window's life
  // can go on clipping to a visible region from before the window showed.
  HDC dc = GetDC(window_);
  if (!dc) return std::nullopt;
  const bool whole = std::exchange(stale_, false);
  const std::ptrdiff_t pitch = std::ptrdiff_t{page_width} * bytes_per_pixel_;
  RowMarks sent;
  int run = -1;
  for (int row = 0; row <= page_height; ++row) {
    bool written = false;
    if (row < page_height && (whole || marks.marked(row))) {
      std::uint8_t* screen = shown_.data() + row * pitch;
      if (whole) {
        convert_rows(page, row, 1, screen, 0, bytes_per_pixel_);
        written = true;
      } else {
        written = refresh_row(page, row, screen, bytes_per_pixel_);
      }
    }
    if (written) sent.mark(row, 1);
    // A whole presentation is sent below, with the black around the page.
    if (written && !whole) {
      if (run < 0) run = row;
    } else if (run >= 0) {
      send_rows(dc, run, row - run);
      run = -1;
    }
  }
  if (whole) {
    RECT client{};
    GetClientRect(window_, &client);
    paint(dc, client);
  }
  ReleaseDC(window_, dc);
  return sent;
}

void DibPresenter::paint(HDC dc, const RECT& area) {
  // The black around a page smaller than the client area, in bands.
  const RECT page{placement_.x, placement_.y, placement_.x + page_width, placement_.y + page_height};
  const RECT bands[] = {{area.left, area.top, area.right, page.top},
                        {area.left, page.bottom, area.right, area.bottom},
                        {area.left, page.top, page.left, page.bottom},
                        {page.right, page.top, area.right, page.bottom}};
  for (const RECT& band : bands) {
    RECT black{};
    if (IntersectRect(&black, &band, &area))
      PatBlt(dc, black.left, black.top, black.right - black.left, black.bottom - black.top, BLACKNESS);
  }
  const int first = std::clamp(static_cast<int>(area.top) - placement_.y, 0, page_height);
  const int last = std::clamp(static_cast<int>(area.bottom) - placement_.y, 0, page_height);
  if (last > first) send_rows(dc, first, last - first);
}

}  // namespace kv
