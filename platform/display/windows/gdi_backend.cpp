#include "platform/display/windows/gdi_backend.h"

#include <windows.h>
#include <windowsx.h>

#include <optional>
#include <utility>

#include "platform/display/display_core.h"
#include "platform/display/screen_layout.h"
#include "platform/display/windows/dib_presenter.h"
#include "platform/display/windows/key_table.h"
#include "platform/display/windows/win32_window.h"

namespace kv {
namespace {

constexpr DWORD reopen_retry_ms = 300;
constexpr DWORD pointer_check_ms = 100;

int button_bit(UINT message, WPARAM w) {
  switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: return 1;
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: return 2;
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: return 4;
    case WM_XBUTTONDOWN: case WM_XBUTTONUP: return GET_XBUTTON_WPARAM(w) == XBUTTON1 ? 8 : 16;
    default: return 0;
  }
}

bool is_button_down(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
         message == WM_XBUTTONDOWN;
}

class GdiBackend final : public Backend {
 public:
  bool open(int depth, bool full_screen, const std::string& caption) override;
  void close() override;
  void pump(DisplayCore& core) override;
  std::array<bool, 128> held_keys() override { return keys_.held(); }
  std::optional<RowMarks> present(const PixelView& page, const RowMarks& marks) override {
    return presenter_.present(page, marks);
  }

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT handle(HWND window, UINT message, WPARAM w, LPARAM l);
  bool open_form(bool full_screen);
  void close_form();
  void switch_form();
  void carry_out(DisplayCore& core);
  void follow_pointer(int x, int y);
  void check_pointer_left();
  bool over_page(POINT screen) const;
  void confine();
  void sync_activation();
  bool ours(int width, int height) const;

  int depth_ = 0;
  std::wstring caption_;
  bool full_screen_ = false;
  HWND window_ = nullptr;
  std::wstring switched_device_;
  DibPresenter presenter_;
  KeyTable keys_;
  BOOL screensaver_was_active_ = FALSE;
  // Set for the length of a pump, when messages may reach the program's state.
  DisplayCore* core_ = nullptr;
  // The window's activation as its messages tell it, passed on to the core.
  bool focused_ = false;
  bool minimised_ = false;
  std::pair<bool, bool> keys_activation_{false, false};
  bool leave_tracked_ = false;
  bool pointer_hidden_ = false;
  bool confined_ = false;
  bool present_all_ = false;
  bool switch_asked_ = false;
  bool lost_ = false;
  // Our own mode changes: the system tells of them while we make them; a
  // change that leaves the screen at another size than ours (the mode's in
  // full screen, else the desktop's) is someone else's.
  bool switching_ = false;
  SIZE desktop_{};
  SIZE mode_{};
  DWORD last_reopen_ = 0;
  DWORD last_pointer_check_ = 0;
};

bool GdiBackend::open(int depth, bool full_screen, const std::string& caption) {
  depth_ = depth;
  caption_ = wide(caption);
  if (!register_window_class(procedure)) return false;
  desktop_ = primary_screen_size();
  SystemParametersInfoW(SPI_GETSCREENSAVEACTIVE, 0, &screensaver_was_active_, 0);
  if (open_form(full_screen) || open_form(!full_screen)) {
    // Suspended for this session only: the user's profile keeps its setting.
    SystemParametersInfoW(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, 0);
    return true;
  }
  unregister_window_class();
  return false;
}

bool GdiBackend::open_form(bool full_screen) {
  HWND window = nullptr;
  SIZE client{page_width, page_height};
  if (full_screen) {
    switching_ = true;
    const auto switched = create_full_screen(caption_, depth_, this);
    switching_ = false;
    if (!switched) return false;
    window = switched->window;
    switched_device_ = switched->device;
    client = {switched->width, switched->height};
  } else {
    window = create_framed_window(caption_, this);
    if (!window) return false;
  }
  window_ = window;
  full_screen_ = full_screen;
  if (full_screen) mode_ = client;
  if (!presenter_.start(window, client.cx, client.cy)) {
    close_form();
    return false;
  }
  leave_tracked_ = false;
  confine();
  present_all_ = true;
  return true;
}

void GdiBackend::close_form() {
  presenter_.stop();
  if (confined_) ClipCursor(nullptr);
  if (window_) DestroyWindow(window_);
  window_ = nullptr;
  if (!switched_device_.empty()) {
    switching_ = true;
    restore_desktop_mode(std::exchange(switched_device_, {}));
    switching_ = false;
  }
}

void GdiBackend::close() {
  close_form();
  unregister_window_class();
  SystemParametersInfoW(SPI_SETSCREENSAVEACTIVE, screensaver_was_active_, nullptr, 0);
  // Wine keeps the setting in the X server and sends the change without
  // waiting for it; asking for it back makes sure it arrives before the
  // process may end.
  BOOL active = FALSE;
  SystemParametersInfoW(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
}

bool GdiBackend::ours(int width, int height) const {
  const SIZE expected = full_screen_ && window_ ? mode_ : desktop_;
  return width == expected.cx && height == expected.cy;
}

// Alt+Enter and the maximise button: the other form, or back to this one.
void GdiBackend::switch_form() {
  const bool was_full_screen = full_screen_;
  close_form();
  if (!open_form(!was_full_screen)) open_form(was_full_screen);
  last_reopen_ = GetTickCount();
}

void GdiBackend::pump(DisplayCore& core) {
  core_ = &core;
  sync_activation();
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  if (std::exchange(switch_asked_, false)) switch_form();
  // The desktop's mode changed under us: a new window of the same form, at
  // once and then every 300 ms until one opens.
  if (std::exchange(lost_, false)) {
    close_form();
    last_reopen_ = GetTickCount() - reopen_retry_ms;
  }
  if (!window_ && GetTickCount() - last_reopen_ >= reopen_retry_ms) {
    last_reopen_ = GetTickCount();
    open_form(full_screen_);
  }
  if (!window_) {
    focused_ = minimised_ = false;
    core.input.set_inside(false);
  }
  sync_activation();
  carry_out(core);
  check_pointer_left();
  if (std::exchange(present_all_, false)) core.pages->screen_lost();
  core_ = nullptr;
}

void GdiBackend::sync_activation() {
  // A key released while the window was not told of it would stay held.
  const std::pair activation{focused_, minimised_};
  if (activation != keys_activation_) keys_.release_all();
  keys_activation_ = activation;
  if (!core_) return;
  core_->input.set_focused(focused_);
  core_->input.set_minimised(minimised_);
}

LRESULT CALLBACK GdiBackend::procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE)
    SetWindowLongPtrW(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams));
  auto* backend = reinterpret_cast<GdiBackend*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!backend) return DefWindowProcW(window, message, w, l);
  return backend->handle(window, message, w, l);
}

LRESULT GdiBackend::handle(HWND window, UINT message, WPARAM w, LPARAM l) {
  // A window being replaced may still hear from the system; only the current one counts.
  if (window != window_ && window_) return DefWindowProcW(window, message, w, l);
  switch (message) {
    case WM_KEYDOWN: case WM_KEYUP: case WM_SYSKEYUP:
      keys_.key_message(static_cast<std::uint32_t>(l));
      break;
    case WM_ACTIVATE:
      focused_ = LOWORD(w) != WA_INACTIVE;
      minimised_ = HIWORD(w) != 0;
      sync_activation();
      break;
    case WM_SIZE:
      if (w == SIZE_MINIMIZED || w == SIZE_RESTORED) {
        minimised_ = w == SIZE_MINIMIZED;
        sync_activation();
      } else if (w == SIZE_MAXIMIZED) {
        switch_asked_ = true;
      }
      return 0;
    case WM_MOUSEMOVE:
      follow_pointer(GET_X_LPARAM(l), GET_Y_LPARAM(l));
      if (!leave_tracked_) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window, 0};
        leave_tracked_ = TrackMouseEvent(&track) != FALSE;
      }
      return 0;
    case WM_MOUSELEAVE:
      leave_tracked_ = false;
      if (core_) core_->input.set_inside(false);
      return 0;
    case WM_NCMOUSEMOVE:
      if (core_) core_->input.set_inside(false);
      break;
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_RBUTTONDOWN: case WM_RBUTTONUP:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_XBUTTONDOWN: case WM_XBUTTONUP:
      if (core_) core_->input.button(button_bit(message, w), is_button_down(message));
      return message == WM_XBUTTONDOWN || message == WM_XBUTTONUP ? TRUE : 0;
    case WM_MOUSEWHEEL:
      if (core_) core_->input.wheel_turned(GET_WHEEL_DELTA_WPARAM(w));
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(l) == HTCLIENT && pointer_hidden_) {
        POINT pointer{};
        GetCursorPos(&pointer);
        if (over_page(pointer)) {
          SetCursor(nullptr);
          return TRUE;
        }
      }
      break;
    case WM_SYSKEYDOWN:
      keys_.key_message(static_cast<std::uint32_t>(l));
      // Alt+F4 would become the Close command: it is dropped here, before it can.
      if (w == VK_F4) return 0;
      if (w == VK_RETURN && (l & (1 << 29)) && !(l & (1 << 30))) {
        switch_asked_ = true;
        return 0;
      }
      break;
    case WM_SYSCOMMAND:
      switch (w & 0xFFF0) {
        case SC_CLOSE:
          if (core_) queue_close_request(*core_);
          return 0;
        // F10 and Alt alone; Alt with a key still reaches the menu's accelerators.
        case SC_KEYMENU:
          if (l == 0) return 0;
          break;
        case SC_MAXIMIZE:
          switch_asked_ = true;
          return 0;
      }
      break;
    case WM_CLOSE:
      if (core_) queue_close_request(*core_);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (HDC dc = BeginPaint(window, &paint)) {
        presenter_.paint(dc, paint.rcPaint);
        EndPaint(window, &paint);
      }
      return 0;
    }
    case WM_DISPLAYCHANGE:
      if (!switching_ && !ours(LOWORD(l), HIWORD(l))) lost_ = true;
      break;
  }
  return DefWindowProcW(window, message, w, l);
}

// A pointer over the client area counts only where the page shows, not over
// the black around it.
void GdiBackend::follow_pointer(int x, int y) {
  if (!core_) return;
  const auto point = page_point(presenter_.placement(), x, y);
  core_->input.set_inside(point.has_value());
  if (point) core_->input.moved_to((*point)[0], (*point)[1]);
}

bool GdiBackend::over_page(POINT screen) const {
  if (!window_ || WindowFromPoint(screen) != window_) return false;
  ScreenToClient(window_, &screen);
  return page_point(presenter_.placement(), screen.x, screen.y).has_value();
}

// Leave notices do not always come (a window under the pointer closing, a
// grab's end), so a pointer found elsewhere now and then also counts as gone.
void GdiBackend::check_pointer_left() {
  if (!window_ || !core_->input.inside() || GetTickCount() - last_pointer_check_ < pointer_check_ms) return;
  last_pointer_check_ = GetTickCount();
  POINT pointer{};
  if (GetCursorPos(&pointer) && !over_page(pointer)) core_->input.set_inside(false);
}

void GdiBackend::confine() {
  if (!window_ || !confined_) return;
  const PagePlacement& page = presenter_.placement();
  POINT corner{page.x, page.y};
  ClientToScreen(window_, &corner);
  const RECT area{corner.x, corner.y, corner.x + page.width, corner.y + page.height};
  ClipCursor(&area);
}

// The pointer and title changes the program posted since the last pass.
void GdiBackend::carry_out(DisplayCore& core) {
  if (core.title_changed) {
    core.title_changed = false;
    caption_ = wide(core.title);
    if (window_) SetWindowTextW(window_, caption_.c_str());
  }
  const PointerRequest request = std::exchange(core.pointer_request, PointerRequest());
  // Takes effect at the window's next pointer-shape request.
  if (request.visible) pointer_hidden_ = !*request.visible;
  if (request.confined) {
    confined_ = *request.confined;
    core.input.set_confined(confined_);
    if (confined_)
      confine();
    else
      ClipCursor(nullptr);
  }
  if (request.move_to && window_) {
    const auto [x, y] = *request.move_to;
    const auto [client_x, client_y] = screen_point(presenter_.placement(), x, y);
    POINT target{client_x, client_y};
    ClientToScreen(window_, &target);
    SetCursorPos(target.x, target.y);
    core.input.moved_to(x, y);
  }
}

}  // namespace

std::unique_ptr<Backend> make_gdi_backend() { return std::make_unique<GdiBackend>(); }

}  // namespace kv
