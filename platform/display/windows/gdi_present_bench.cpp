// Times one whole-page presentation through GDI: every row of an 800 × 600
// page converted for the screen and sent to a window (and, under Wine, on
// to the X server), as after a page switch
// between two pages that differ everywhere. Prints the median and the 90th
// percentile of 300 presentations at each depth, in milliseconds.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/display/page_set.h"
#include "platform/display/windows/dib_presenter.h"

namespace {

void pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

void measure(HWND window, int depth) {
  kv::PageSet pages(depth);
  // Two pages that differ in every row.
  for (int y = 0; y < kv::page_height; ++y) {
    std::uint8_t* row = pages.page(1).row(y);
    for (int x = 0; x < kv::page_width * depth / 8; ++x) row[x] = static_cast<std::uint8_t>(x * 7 + y);
  }
  kv::DibPresenter presenter;
  presenter.start(window, kv::page_width, kv::page_height);
  kv::RowMarks all;
  all.mark_all();
  std::vector<double> times;
  for (int i = 0; i < 300; ++i) {
    pump();
    const auto start = std::chrono::steady_clock::now();
    presenter.present(pages.page(i % 2), all);
    GdiFlush();
    // Wine sends the window's pixels to the X server as the thread next looks at its messages.
    pump();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  presenter.stop();
  std::sort(times.begin(), times.end());
  std::printf("%d-bit page: median %.2f ms, p90 %.2f ms\n", depth, times[times.size() / 2],
              times[times.size() * 9 / 10]);
}

}  // namespace

int main() {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"GdiPresentBench";
  RegisterClassW(&window_class);
  RECT outer{0, 0, kv::page_width, kv::page_height};
  AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
  HWND window = CreateWindowW(L"GdiPresentBench", L"GdiPresentBench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                              outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                              window_class.hInstance, nullptr);
  Sleep(300);
  pump();
  for (int depth : {16, 32}) measure(window, depth);
  DestroyWindow(window);
  return 0;
}
