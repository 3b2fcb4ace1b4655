/*
 * Makes the display's Win32 windows: one window class whose procedure the caller supplies, a
 * framed window centred on the primary screen, or a borderless popup shown after the monitor under
 * the pointer is switched to the first mode of the full-screen ladder that it accepts. The class
 * must be registered before either window is created, because both are made by name from it. The
 * `owner` pointer travels as the creation parameter so that the procedure can find its owner from
 * the first message on. Before the first mode switch the guardian is told to keep the desktop's
 * mode, and restore_desktop_mode later undoes the switch.
 */
#include "platform/display/windows/win32_window.h"

#include "platform/display/page_set.h"
#include "platform/display/screen_layout.h"
#include "platform/guardian/guardian.h"

namespace kv {
namespace {

constexpr wchar_t class_name[] = L"KestovariaDisplay";
// There is no WS_THICKFRAME, so the window has no sizing border, but the maximise box is kept: the
// window procedure takes maximising as a request to switch forms.
constexpr DWORD framed_style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

HINSTANCE instance() { return GetModuleHandleW(nullptr); }

// `owner` becomes lpCreateParams in CREATESTRUCT, where the procedure stores it at WM_NCCREATE.
HWND create(const std::wstring& caption, DWORD style, int x, int y, int width, int height, void* owner) {
  return CreateWindowExW(0, class_name, caption.c_str(), style, x, y, width, height, nullptr, nullptr,
                         instance(), owner);
}

void bring_forward(HWND window) {
  SetForegroundWindow(window);
  SetFocus(window);
}

// CDS_FULLSCREEN makes the mode temporary and keeps it out of the registry. Only
// DISP_CHANGE_SUCCESSFUL counts as success; any other result lets the caller try the next mode.
bool switch_mode(const std::wstring& device, const ModeRequest& request) {
  DEVMODEW mode{};
  mode.dmSize = sizeof mode;
  mode.dmPelsWidth = static_cast<DWORD>(request.width);
  mode.dmPelsHeight = static_cast<DWORD>(request.height);
  mode.dmBitsPerPel = static_cast<DWORD>(request.depth);
  // No frequency: the monitor's default refresh rate.
  mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
  return ChangeDisplaySettingsExW(device.c_str(), &mode, nullptr, CDS_FULLSCREEN, nullptr) ==
         DISP_CHANGE_SUCCESSFUL;
}

// If GetCursorPos fails, the pointer stays at (0, 0), and MONITOR_DEFAULTTOPRIMARY falls back to
// the primary monitor when the point lies on no monitor.
std::optional<MONITORINFOEXW> monitor_under_pointer() {
  POINT pointer{0, 0};
  GetCursorPos(&pointer);
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY), &info)) return std::nullopt;
  return info;
}

}  // namespace

bool register_window_class(WNDPROC procedure) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance();
  window_class.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // No background brush: the pages cover the client area, black elsewhere.
  window_class.hbrBackground = nullptr;
  window_class.lpszClassName = class_name;
  // Zero means failure, for example when a class of this name is already registered by this
  // instance.
  return RegisterClassExW(&window_class) != 0;
}

void unregister_window_class() { UnregisterClassW(class_name, instance()); }

SIZE primary_screen_size() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

HWND create_framed_window(const std::wstring& caption, void* owner) {
  RECT outer{0, 0, page_width, page_height};
  // This grows the 800 × 600 client rectangle to the outer size that the caption and borders need.
  AdjustWindowRectEx(&outer, framed_style, FALSE, 0);
  const SIZE screen = primary_screen_size();
  HWND window = create(caption, framed_style | WS_VISIBLE, centred_origin(screen.cx, page_width),
                       centred_origin(screen.cy, page_height), outer.right - outer.left,
                       outer.bottom - outer.top, owner);
  if (window) bring_forward(window);
  return window;
}

// The window is made at the desktop's size before any switch, so it exists for the whole attempt.
// If the monitor cannot be read, no mode is tried.
std::optional<FullScreen> create_full_screen(const std::wstring& caption, int depth, void* owner) {
  const SIZE desktop = primary_screen_size();
  HWND window = create(caption, WS_POPUP | WS_VISIBLE, 0, 0, desktop.cx, desktop.cy, owner);
  if (!window) return std::nullopt;
  const auto monitor = monitor_under_pointer();
  if (monitor) {
    const std::wstring device = monitor->szDevice;
    keep_desktop_mode();
    // The modes are tried in ladder order and the first one accepted wins.
    for (const ModeRequest& request : full_screen_ladder(depth)) {
      if (!switch_mode(device, request)) continue;
      // The monitor's place on the desktop may have moved with its size.
      RECT area{0, 0, request.width, request.height};
      // If the monitor cannot be read after the switch, the window falls back to the origin at the
      // requested size.
      if (const auto switched = monitor_under_pointer()) area = switched->rcMonitor;
      SetWindowPos(window, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                   SWP_SHOWWINDOW);
      bring_forward(window);
      return FullScreen{window, device, request.width, request.height};
    }
  }
  DestroyWindow(window);
  return std::nullopt;
}

void restore_desktop_mode(const std::wstring& device) {
  // A null DEVMODE with no flags returns the device to the mode stored in the registry.
  ChangeDisplaySettingsExW(device.c_str(), nullptr, nullptr, 0, nullptr);
}

std::wstring wide(const std::string& text) {
  // The first call only measures the result. A length of zero, from empty text or a failure,
  // leaves the result empty and skips the second call.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(static_cast<std::size_t>(std::max(length, 0)), L'\0');
  if (length > 0)
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length);
  return result;
}

}  // namespace kv
