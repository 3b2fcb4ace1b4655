// The display layer on Win32, from inside the process: the window as the
// system describes it, what it shows, its messages and the keyboard table.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/display_core.h"
#include "platform/display/screen_layout.h"

namespace kv {
namespace {

using namespace std::chrono_literals;

constexpr wchar_t window_class[] = L"KestovariaDisplay";

template <typename Done>
bool wait_until(Done done, std::chrono::milliseconds timeout = 3s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

std::wstring caption_of(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

// The client area as the window's device context holds it, as 0xRRGGBB.
std::vector<std::uint32_t> client_pixels(HWND window, int top, int height) {
  std::vector<std::uint32_t> pixels(std::size_t{800} * height);
  HDC dc = GetDC(window);
  HDC memory = CreateCompatibleDC(dc);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 800;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, 800, height, dc, 0, top, SRCCOPY);
  GdiFlush();
  const auto* source = static_cast<const std::uint32_t*>(bits);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = source[i] & 0xFFFFFF;
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, dc);
  return pixels;
}

// An image every pixel of which differs from its neighbours, in every channel's low bits too.
Image pattern() {
  auto image = create_image(800, 600);
  EXPECT_TRUE(image.has_value());
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const std::uint32_t colour = 0xFF000000u | (x * 7 & 0xFF) << 16 | (y * 5 & 0xFF) << 8 | ((x + y) * 3 & 0xFF);
      if (image->bytes_per_pixel() == 2)
        reinterpret_cast<std::uint16_t*>(image->row(y))[x] = colour_to_16(colour);
      else
        reinterpret_cast<std::uint32_t*>(image->row(y))[x] = colour;
    }
  return std::move(*image);
}

// A page pixel as a 32-bit screen shows it: 5-6-5 widened by shifting.
std::uint32_t shown(const PixelView& page, int x, int y) {
  if (page.bytes_per_pixel == 4) return reinterpret_cast<const std::uint32_t*>(page.row(y))[x] & 0xFFFFFF;
  const std::uint32_t p = reinterpret_cast<const std::uint16_t*>(page.row(y))[x];
  return (p & 0xF800) << 8 | (p & 0x07E0) << 5 | (p & 0x1F) << 3;
}

// Page `index` as the screen should show it.
std::vector<std::uint32_t> expected_screen(int index) {
  DisplayCore& core = display_core();
  DisplayLockGuard hold(core.lock);
  const PixelView page = core.pages->page(index);
  std::vector<std::uint32_t> pixels(std::size_t{800} * 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) pixels[y * 800 + x] = shown(page, x, y);
  return pixels;
}

class Win32Display : public ::testing::TestWithParam<int> {
 protected:
  void TearDown() override { close_display(); }

  HWND open(int full_screen = 0) {
    EXPECT_EQ(open_display(800, 600, GetParam(), 2, full_screen, 0), 0);
    HWND window = FindWindowW(window_class, nullptr);
    EXPECT_NE(window, nullptr);
    return window;
  }

  // The client area shows page `index` at `top`, exactly.
  void expect_shows(HWND window, int index, int top = 0) {
    const auto expected = expected_screen(index);
    std::vector<std::uint32_t> pixels;
    if (wait_until([&] { return (pixels = client_pixels(window, top, 600)) == expected; })) return;
    for (std::size_t i = 0; i < pixels.size(); ++i)
      if (pixels[i] != expected[i]) {
        ADD_FAILURE() << "first difference at " << i % 800 << "," << i / 800 << ": " << std::hex << pixels[i]
                      << " for " << expected[i];
        return;
      }
  }
};

INSTANTIATE_TEST_SUITE_P(Depths, Win32Display, ::testing::Values(16, 32));

TEST_P(Win32Display, TheWindowIsCaptionedStyledSizedAndCentred) {
  BOOL saver = TRUE;
  // Wine keeps the setting in the X server once its window system is loaded,
  // which a device context does; before, it would keep this one to itself.
  ReleaseDC(nullptr, GetDC(nullptr));
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, 0));
  SystemParametersInfoW(SPI_GETSCREENSAVEACTIVE, 0, &saver, 0);
  ASSERT_TRUE(saver);
  set_title("");
  HWND window = open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(caption_of(window), L"display_windows_tests");
  set_title("Kestovaria");
  EXPECT_TRUE(wait_until([&] { return caption_of(window) == L"Kestovaria"; }));

  const LONG style = GetWindowLongW(window, GWL_STYLE);
  for (LONG part : {WS_CAPTION, WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX, WS_VISIBLE}) EXPECT_TRUE(style & part) << part;
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_EQ(GetForegroundWindow(), window);
  EXPECT_EQ(GetClassLongPtrW(window, GCLP_HBRBACKGROUND), 0u);
  EXPECT_EQ(reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON)), LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION)));
  EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(window, GCLP_HCURSOR)), LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));

  RECT client{}, outer{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 800);
  EXPECT_EQ(client.bottom, 600);
  GetWindowRect(window, &outer);
  EXPECT_EQ(outer.left, centred_origin(GetSystemMetrics(SM_CXSCREEN), 800));
  EXPECT_EQ(outer.top, centred_origin(GetSystemMetrics(SM_CYSCREEN), 600));

  SystemParametersInfoW(SPI_GETSCREENSAVEACTIVE, 0, &saver, 0);
  EXPECT_FALSE(saver);
  close_display();
  EXPECT_FALSE(IsWindow(window));
  SystemParametersInfoW(SPI_GETSCREENSAVEACTIVE, 0, &saver, 0);
  EXPECT_TRUE(saver);
  WNDCLASSEXW registered{};
  registered.cbSize = sizeof registered;
  EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(nullptr), window_class, &registered));
}

TEST_P(Win32Display, ShowsThePageExactly) {
  HWND window = open();
  ASSERT_NE(window, nullptr);
  const Image picture = pattern();
  select_pages(1, 0);
  ASSERT_TRUE(keyed_copy(picture, 0, 0));
  select_pages(0, 1);
  expect_shows(window, 1);
}

TEST_P(Win32Display, CloseRequestsOnlyQueueAKeyAndAltF4AndMenuKeysDoNothing) {
  HWND window = open();
  ASSERT_NE(window, nullptr);
  DisplayCore& core = display_core();
  const auto queued = [&] {
    DisplayLockGuard hold(core.lock);
    return core.keys.pop();
  };
  // The close button and the system menu's Close.
  PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(10, 10));
  PostMessageW(window, WM_CLOSE, 0, 0);
  std::optional<int> key;
  ASSERT_TRUE(wait_until([&] { return (key = queued()).has_value(); }));
  EXPECT_EQ(*key, close_request_key);
  EXPECT_TRUE(wait_until([&] { return (key = queued()).has_value(); }));
  EXPECT_EQ(core.events.pop(), WindowNotice::close);
  EXPECT_EQ(core.events.pop(), WindowNotice::close);

  // Alt+F4, F10 and Alt alone: nothing queued, and no menu loop holds the
  // presentation thread (which would keep the display lock from the program).
  constexpr LPARAM alt = 1 << 29, released = LPARAM(3) << 30;
  PostMessageW(window, WM_SYSKEYDOWN, VK_F4, alt | 1);
  PostMessageW(window, WM_SYSKEYUP, VK_F4, alt | released | 1);
  PostMessageW(window, WM_SYSKEYDOWN, VK_F10, 1);
  PostMessageW(window, WM_SYSKEYUP, VK_F10, released | 1);
  PostMessageW(window, WM_SYSKEYDOWN, VK_MENU, alt | 1);
  PostMessageW(window, WM_SYSKEYUP, VK_MENU, released | 1);
  auto later = std::async(std::launch::async, [&] {
    std::this_thread::sleep_for(200ms);
    return select_pages(0, 0);
  });
  ASSERT_EQ(later.wait_for(3s), std::future_status::ready);
  EXPECT_FALSE(queued().has_value());
  EXPECT_FALSE(core.events.pop().has_value());
  EXPECT_TRUE(IsWindow(window));
}

// Keys reach the table by scan code, extended keys at their base key's entry,
// and only while the window is active.
TEST_P(Win32Display, KeysAreHeldByScanCodeWhileTheWindowIsActive) {
  HWND window = open();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(wait_until([&] { return GetForegroundWindow() == window; }));
  struct Case {
    BYTE virtual_key;
    BYTE scan_code;
    DWORD flags;
    int entry;
  };
  for (const Case c : {Case{VK_ESCAPE, 0x01, 0, 1}, Case{VK_RCONTROL, 0x1D, KEYEVENTF_EXTENDEDKEY, 0x1D},
                       Case{VK_UP, 0x48, KEYEVENTF_EXTENDEDKEY, 0x48}, Case{VK_RETURN, 0x1C, KEYEVENTF_EXTENDEDKEY, 0x1C}}) {
    SCOPED_TRACE(c.entry);
    keybd_event(c.virtual_key, c.scan_code, c.flags, 0);
    EXPECT_TRUE(wait_until([&] { return key_state(c.entry) == key_held; }));
    keybd_event(c.virtual_key, c.scan_code, c.flags | KEYEVENTF_KEYUP, 0);
    EXPECT_TRUE(wait_until([&] { return key_state(c.entry) == 0; }));
  }

  // Held while the window is left: released at once, and not seen while away.
  keybd_event(VK_ESCAPE, 0x01, 0, 0);
  ASSERT_TRUE(wait_until([&] { return key_state(escape_scan_code) == key_held; }));
  ShowWindowAsync(window, SW_MINIMIZE);
  EXPECT_TRUE(wait_until([&] { return key_state(escape_scan_code) == 0; }));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(key_state(escape_scan_code), 0);
  keybd_event(VK_ESCAPE, 0x01, KEYEVENTF_KEYUP, 0);
}

TEST_P(Win32Display, ThePointerIsReportedOverThePageAndHiddenOnlyThere) {
  HWND window = open();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(wait_until([&] { return GetForegroundWindow() == window; }));
  set_pointer(-1, -1, pointer_hidden, -1);
  // The window takes it at its next pass, and shows it at the next pointer shape asked for.
  std::this_thread::sleep_for(50ms);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  PointerState pointer;
  SetCursorPos(origin.x + 120, origin.y + 45);
  EXPECT_TRUE(wait_until([&] { return query_pointer(pointer) && pointer.x == 120 && pointer.y == 45; }));
  EXPECT_EQ(pointer.confinement, 0);
  CURSORINFO cursor{};
  cursor.cbSize = sizeof cursor;
  EXPECT_TRUE(wait_until([&] { return GetCursorInfo(&cursor) && cursor.hCursor == nullptr; }));

  // Over the title bar: outside the client area.
  SetCursorPos(origin.x + 120, origin.y - 8);
  EXPECT_TRUE(wait_until([&] { return !query_pointer(pointer); }));
  EXPECT_EQ(pointer.x, -1);
  EXPECT_EQ(pointer.buttons, -1);

  // Moved by the program, and confined to the client area.
  set_pointer(700, 500, -1, 1);
  EXPECT_TRUE(wait_until([&] { return query_pointer(pointer) && pointer.x == 700 && pointer.y == 500; }));
  EXPECT_EQ(pointer.confinement, 1);
  RECT clip{};
  GetClipCursor(&clip);
  EXPECT_EQ(clip.left, origin.x);
  EXPECT_EQ(clip.bottom, origin.y + 600);
}

DEVMODEW current_mode() {
  DEVMODEW mode{};
  mode.dmSize = sizeof mode;
  EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode);
  return mode;
}

// The first 800-wide height the ladder asks for that the screen lists, or 0.
int ladder_height() {
  for (int height : {600, 768, 1024}) {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    for (DWORD i = 0; EnumDisplaySettingsW(nullptr, i, &mode); ++i)
      if (mode.dmPelsWidth == 800 && mode.dmPelsHeight == DWORD(height)) return height;
  }
  return 0;
}

// Full screen takes the first mode of the ladder the screen has, the page
// centred in it; Alt+Enter goes to a window and back with the page as it was;
// closing gives the desktop its mode back. Where no mode fits, a window.
TEST_P(Win32Display, FullScreenSwitchesTheModeAndBack) {
  const DEVMODEW desktop = current_mode();
  const int height = ladder_height();
  HWND window = open(1);
  ASSERT_NE(window, nullptr);
  if (height == 0) {
    EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_CAPTION) << "a window in place of full screen";
    return;
  }
  EXPECT_EQ(current_mode().dmPelsWidth, 800u);
  EXPECT_EQ(current_mode().dmPelsHeight, DWORD(height));
  EXPECT_EQ(current_mode().dmBitsPerPel, DWORD(GetParam()));
  EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_POPUP);
  RECT outer{};
  GetWindowRect(window, &outer);
  EXPECT_EQ(outer.left, 0);
  EXPECT_EQ(outer.top, 0);
  EXPECT_EQ(outer.right, 800);
  EXPECT_EQ(outer.bottom, height);

  const Image picture = pattern();
  ASSERT_TRUE(keyed_copy(picture, 0, 0));
  const int top = (height - 600) / 2;
  expect_shows(window, 0, top);
  if (top > 0) {
    const auto above = client_pixels(window, 0, top);
    EXPECT_EQ(above, std::vector<std::uint32_t>(above.size(), 0)) << "black above the page";
  }

  // Alt+Enter: a window with the page as it was, then full screen again.
  constexpr LPARAM alt = 1 << 29;
  PostMessageW(window, WM_SYSKEYDOWN, VK_RETURN, alt | 0x1C0001);
  HWND framed = nullptr;
  ASSERT_TRUE(wait_until([&] {
    framed = FindWindowW(window_class, nullptr);
    return framed && (GetWindowLongW(framed, GWL_STYLE) & WS_CAPTION) && current_mode().dmPelsWidth == desktop.dmPelsWidth;
  }));
  expect_shows(framed, 0);
  PostMessageW(framed, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  HWND again = nullptr;
  ASSERT_TRUE(wait_until([&] {
    again = FindWindowW(window_class, nullptr);
    return again && (GetWindowLongW(again, GWL_STYLE) & WS_POPUP) && current_mode().dmPelsHeight == DWORD(height);
  }));
  expect_shows(again, 0, top);

  // Someone else gives the desktop its mode back: full screen opens anew.
  ChangeDisplaySettingsExW(nullptr, nullptr, nullptr, 0, nullptr);
  EXPECT_TRUE(wait_until([&] {
    HWND now = FindWindowW(window_class, nullptr);
    return now && now != again && current_mode().dmPelsHeight == DWORD(height);
  }));
  expect_shows(FindWindowW(window_class, nullptr), 0, top);

  close_display();
  EXPECT_EQ(current_mode().dmPelsWidth, desktop.dmPelsWidth);
  EXPECT_EQ(current_mode().dmPelsHeight, desktop.dmPelsHeight);
}

}  // namespace
}  // namespace kv
