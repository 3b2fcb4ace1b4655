#include "platform/display/linux/sdl_backend.h"

#include <SDL.h>

#include <utility>

#include "platform/display/display_core.h"
#include "platform/display/screen_layout.h"
#include "platform/display/linux/scan_codes.h"
#include "platform/display/linux/sdl_display_loss.h"
#include "platform/display/linux/sdl_presenter.h"
#include "platform/display/linux/sdl_window.h"

namespace kv {
namespace {

constexpr Uint32 reopen_retry_ms = 300;
constexpr Uint32 pointer_check_ms = 100;

int button_bit(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    case SDL_BUTTON_X1: return 8;
    case SDL_BUTTON_X2: return 16;
    default: return 0;
  }
}

class SdlBackend final : public Backend {
 public:
  SdlBackend(const char* driver, std::span<const PresentMethod> methods) : driver_(driver), methods_(methods) {}
  bool open(int depth, bool full_screen, const std::string& caption) override;
  void close() override;
  void pump(DisplayCore& core) override;
  std::array<bool, 128> held_keys() override;
  std::optional<RowMarks> present(const PixelView& page, const RowMarks& marks) override;

 private:
  bool open_form(bool full_screen);
  void close_form();
  void switch_form(DisplayCore& core);
  bool start_video();
  void lose_display(DisplayCore& core);
  void handle(const SDL_Event& event, DisplayCore& core);
  void carry_out(DisplayCore& core);
  void follow_pointer(WindowInput& input, int x, int y);
  void check_pointer_left(WindowInput& input);
  void show_system_pointer(bool over_page);

  const char* driver_;
  std::span<const PresentMethod> methods_;
  int depth_ = 0;
  std::string caption_;
  bool full_screen_ = false;
  SDL_Window* window_ = nullptr;
  Uint32 window_id_ = 0;
  SdlPresenter presenter_;
  SDL_Cursor* arrow_ = nullptr;
  bool pointer_hidden_ = false;
  bool confined_ = false;
  bool present_all_ = false;
  bool switch_asked_ = false;
  bool video_lost_ = false;
  Uint32 last_reopen_ = 0;
  Uint32 last_pointer_check_ = 0;
};

bool SdlBackend::open(int depth, bool full_screen, const std::string& caption) {
  depth_ = depth;
  caption_ = caption;
  // Ctrl+C must keep the terminal's own rules rather than become an SDL quit event.
  SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
  SDL_SetHintWithPriority(SDL_HINT_RENDER_VSYNC, "0", SDL_HINT_OVERRIDE);
  // The window surface as the window system's own image, not a texture of a renderer.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  // A window beside the terminal needs a window system, the one this back end
  // was made for; never a driver that takes over the console.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver_, SDL_HINT_OVERRIDE);
  if (!start_video()) return false;
  if (open_form(full_screen) || open_form(!full_screen)) {
    SDL_DisableScreenSaver();
    return true;
  }
  SDL_Quit();
  return false;
}

bool SdlBackend::start_video() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // After SDL's own set-up, which may install handlers of its own.
  survive_display_loss(nullptr);
  return true;
}

bool SdlBackend::open_form(bool full_screen) {
  for (PresentMethod method : methods_) {
    window_ = full_screen ? create_full_screen_window(caption_, depth_)
                          : create_framed_window(caption_);
    if (!window_) return false;
    survive_display_loss(window_);
    if (presenter_.start(method, window_)) {
      if (!full_screen) place_framed_window(window_);
      full_screen_ = full_screen;
      window_id_ = SDL_GetWindowID(window_);
      if (!arrow_) arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
      if (arrow_) SDL_SetCursor(arrow_);
      show_system_pointer(true);
      SDL_SetWindowGrab(window_, confined_ ? SDL_TRUE : SDL_FALSE);
      present_all_ = true;
      return true;
    }
    close_form();
  }
  return false;
}

void SdlBackend::close_form() {
  presenter_.stop();
  if (window_) {
    SDL_SetWindowGrab(window_, SDL_FALSE);
    destroy_window(window_);
  }
  window_ = nullptr;
  window_id_ = 0;
}

void SdlBackend::close() {
  if (video_lost_) return;
  close_form();
  if (arrow_) SDL_FreeCursor(arrow_);
  arrow_ = nullptr;
  SDL_EnableScreenSaver();
  SDL_Quit();
}

// Alt+Enter and the maximise button: the other form, or back to this one.
void SdlBackend::switch_form(DisplayCore& core) {
  const bool was_full_screen = full_screen_;
  close_form();
  if (!open_form(!was_full_screen)) open_form(was_full_screen);
  core.input.set_focused(false);
  core.input.set_inside(false);
  last_reopen_ = SDL_GetTicks();
}

void SdlBackend::pump(DisplayCore& core) {
  if (video_lost_) return;
  if (window_ && display_lost(window_)) {
    lose_display(core);
    return;
  }
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event, core);
  if (switch_asked_) {
    switch_asked_ = false;
    switch_form(core);
  }
  if (!window_ && SDL_TICKS_PASSED(SDL_GetTicks(), last_reopen_ + reopen_retry_ms)) {
    last_reopen_ = SDL_GetTicks();
    open_form(full_screen_);
  }
  carry_out(core);
  check_pointer_left(core.input);
  if (std::exchange(present_all_, false)) core.pages->screen_lost();
}

// The display server went away: the pages stay, and the program reads Escape
// from the terminal. SDL is not called again: destroying a window waits for
// the server's answer, which never comes, and closing the video subsystem
// closes a second connection SDL keeps to the server, whose breaking Xlib
// answers by ending the process. So SDL cannot connect afresh either.
void SdlBackend::lose_display(DisplayCore& core) {
  presenter_.abandon();
  window_ = nullptr;
  window_id_ = 0;
  video_lost_ = true;
  core.display_lost = true;
  core.input.set_focused(false);
  core.input.set_inside(false);
}

// A window is told when the pointer leaves it, but not always: crossings that
// come with a grab's end are not passed on. So the pointer is also asked for
// now and then, and a pointer found outside counts as gone.
void SdlBackend::check_pointer_left(WindowInput& input) {
  if (!window_ || !input.inside() || !SDL_TICKS_PASSED(SDL_GetTicks(), last_pointer_check_ + pointer_check_ms))
    return;
  last_pointer_check_ = SDL_GetTicks();
  const auto point = pointer_in_window(window_);
  if (point && !page_point(presenter_.placement(), point->x, point->y)) input.set_inside(false);
}

void SdlBackend::handle(const SDL_Event& event, DisplayCore& core) {
  if (presenter_.restore_after(event)) present_all_ = true;
  WindowInput& input = core.input;
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if (event.window.windowID != window_id_) return;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: input.set_focused(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: input.set_focused(false); break;
        case SDL_WINDOWEVENT_MINIMIZED: input.set_minimised(true); break;
        case SDL_WINDOWEVENT_RESTORED: input.set_minimised(false); break;
        case SDL_WINDOWEVENT_MAXIMIZED: switch_asked_ = true; break;
        case SDL_WINDOWEVENT_ENTER: {
          int x = 0, y = 0;
          SDL_GetMouseState(&x, &y);
          follow_pointer(input, x, y);
          break;
        }
        case SDL_WINDOWEVENT_LEAVE: input.set_inside(false); break;
        // The close button, the window menu's Close and, on X, Alt+F4 alike.
        case SDL_WINDOWEVENT_CLOSE: queue_close_request(core); break;
      }
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.windowID != window_id_) return;
      follow_pointer(input, event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.windowID != window_id_) return;
      input.button(button_bit(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEWHEEL:
      if (event.wheel.windowID != window_id_) return;
      input.wheel_turned(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y
                                                                         : event.wheel.y);
      break;
    // A key that reached the window means it has the keyboard, even where the
    // focus notice comes later (as without a window manager, when SDL does not
    // yet name a window for the key).
    case SDL_KEYDOWN:
      if (event.key.keysym.scancode == SDL_SCANCODE_RETURN && (event.key.keysym.mod & KMOD_ALT) &&
          !event.key.repeat)
        switch_asked_ = true;
      break;
  }
}

// A pointer over the window counts as over the client area only where the
// page shows, not over the black around it.
void SdlBackend::follow_pointer(WindowInput& input, int x, int y) {
  const auto point = page_point(presenter_.placement(), x, y);
  input.set_inside(point.has_value());
  if (point) input.moved_to((*point)[0], (*point)[1]);
  show_system_pointer(point.has_value());
}

// A hidden pointer is hidden over the page only: over the black around a page
// smaller than the screen the pointer is outside the client area, and looks it.
void SdlBackend::show_system_pointer(bool over_page) {
  SDL_ShowCursor(pointer_hidden_ && over_page ? SDL_DISABLE : SDL_ENABLE);
}

// The pointer and title changes the program posted since the last pass.
void SdlBackend::carry_out(DisplayCore& core) {
  if (core.title_changed) {
    core.title_changed = false;
    caption_ = core.title;
    if (window_) SDL_SetWindowTitle(window_, caption_.c_str());
  }
  const PointerRequest request = std::exchange(core.pointer_request, PointerRequest());
  if (request.visible) {
    pointer_hidden_ = !*request.visible;
    show_system_pointer(core.input.inside());
  }
  if (request.confined) {
    confined_ = *request.confined;
    core.input.set_confined(confined_);
    if (window_) SDL_SetWindowGrab(window_, confined_ ? SDL_TRUE : SDL_FALSE);
  }
  if (request.move_to && window_) {
    const auto [x, y] = *request.move_to;
    const auto [screen_x, screen_y] = screen_point(presenter_.placement(), x, y);
    SDL_WarpMouseInWindow(window_, screen_x, screen_y);
    core.input.moved_to(x, y);
  }
}

std::array<bool, 128> SdlBackend::held_keys() {
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  return held_scan_codes(state, count);
}

std::optional<RowMarks> SdlBackend::present(const PixelView& page, const RowMarks& marks) {
  return presenter_.present(page, marks);
}

}  // namespace

std::unique_ptr<Backend> make_sdl_backend(std::span<const PresentMethod> methods, const char* driver) {
  return std::make_unique<SdlBackend>(driver, methods);
}

}  // namespace kv
