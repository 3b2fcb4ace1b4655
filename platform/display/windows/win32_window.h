#pragma once

#include <windows.h>

#include <optional>
#include <string>

// The display's windows as Win32 makes them: the class they share, a framed
// window centred on the primary screen, and full screen by a mode switch.
namespace kv {

// Registered while the display is open; every display window is of this class.
bool register_window_class(WNDPROC procedure);
void unregister_window_class();

// A visible, foreground window with an 800 × 600 client area, a title bar,
// system menu, minimise and maximise buttons and no sizing border; `owner`
// reaches the window procedure through CREATESTRUCT.
HWND create_framed_window(const std::wstring& caption, void* owner);

struct FullScreen {
  HWND window = nullptr;
  // The monitor whose mode was switched, to switch back at close.
  std::wstring device;
  int width = 0, height = 0;
};
// A borderless window over the primary desktop, then the monitor under the
// pointer switched along the full-screen ladder; nothing when every mode is
// refused, and then no window is left.
std::optional<FullScreen> create_full_screen(const std::wstring& caption, int depth, void* owner);
// Gives the monitor its desktop mode back.
void restore_desktop_mode(const std::wstring& device);

// The size of the primary screen now.
SIZE primary_screen_size();

// UTF-8 to the system's wide strings.
std::wstring wide(const std::string& text);

}  // namespace kv
