/*
 * Drives a Wayland window through libwayland-client and libdecor. connect binds the globals,
 * decorates a new surface and waits for its first configuration, and each answered configuration
 * sizes the ShmPresenter. The listeners mostly record state, such as held keys, pointer position,
 * focus and a wanted full-screen switch. pump then reads events, hands focus and pointer to
 * DisplayCore, carries out switches and requests and commits pending rows, while present sends
 * page rows. A broken connection tears everything down, and pump tries to connect again at most
 * once per reopen_retry.
 */
#include "platform/display/linux/wayland_backend.h"

#include <libdecor.h>
#include <linux/input-event-codes.h>
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-cursor.h>

#include <array>
#include <chrono>
#include <cstring>
#include <utility>

#include "platform/display/display_core.h"
#include "platform/display/linux/evdev_scan_codes.h"
#include "platform/display/linux/quiet_stderr.h"
#include "platform/display/linux/shm_presenter.h"
#include "pointer-constraints-unstable-v1-client-protocol.h"

namespace kv {
namespace {

using Clock = std::chrono::steady_clock;
// After a lost connection, pump waits at least this long between attempts to connect again.
constexpr auto reopen_retry = std::chrono::milliseconds(300);
// When this passes, wait_for_configure settles for whatever configuration came, or fails if none
// did.
constexpr auto configure_wait = std::chrono::seconds(2);
constexpr int cursor_size = 24;

// Maps evdev button codes to the bit values passed to the core's input; any other button gives 0.
int button_bit(std::uint32_t button) {
  switch (button) {
    case BTN_LEFT: return 1;
    case BTN_RIGHT: return 2;
    case BTN_MIDDLE: return 4;
    case BTN_SIDE: return 8;
    case BTN_EXTRA: return 16;
    default: return 0;
  }
}

// The library's complaints would land on the terminal.
void say_nothing(const char*, va_list) {}

class WaylandBackend final : public Backend {
 public:
  ~WaylandBackend() override { disconnect(); }
  bool open(int depth, bool full_screen, const std::string& caption) override;
  void close() override { disconnect(); }
  void pump(DisplayCore& core) override;
  std::array<bool, 128> held_keys() override { return held_scan_codes_from_evdev(keys_); }
  std::optional<RowMarks> present(const PixelView& page, const RowMarks& marks) override;

 private:
  bool connect(bool full_screen);
  bool bind_globals();
  bool map_frame(bool full_screen);
  bool wait_for_configure(bool full_screen);
  bool read_events(int timeout_ms);
  void disconnect();
  void lose_display(DisplayCore& core);
  void carry_out(DisplayCore& core);
  void follow_pointer(DisplayCore& core);
  void show_system_pointer();
  void confine(bool confined);

  void global(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version);
  void configure(libdecor_configuration* configuration);
  void seat_capabilities(std::uint32_t capabilities);
  void pointer_at(wl_surface* surface, wl_fixed_t x, wl_fixed_t y);
  void key(std::uint32_t key, bool down);

  // These are shared by every instance: each registration passes `this` as data, which self turns
  // back into the backend.
  static const wl_registry_listener registry_listener;
  static const wl_seat_listener seat_listener;
  static const wl_pointer_listener pointer_listener;
  static const wl_keyboard_listener keyboard_listener;
  static libdecor_interface decor_listener;
  static libdecor_frame_interface frame_listener;

  std::string caption_;
  bool full_screen_ = false;
  // Null until the first pump. Events dispatched while open waits for a configuration find it
  // null, so the listeners that feed input check it.
  DisplayCore* core_ = nullptr;

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  wl_seat* seat_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  zwp_pointer_constraints_v1* constraints_ = nullptr;
  zwp_confined_pointer_v1* confinement_ = nullptr;
  wl_cursor_theme* cursor_theme_ = nullptr;
  wl_surface* arrow_surface_ = nullptr;
  wl_cursor_image* arrow_ = nullptr;
  libdecor* decor_ = nullptr;
  libdecor_frame* frame_ = nullptr;
  wl_surface* surface_ = nullptr;
  ShmPresenter presenter_;

  bool configured_ = false;
  // Set by Alt+Enter, by a maximise and by a restored window; pump consumes it and switches full
  // screen.
  bool switch_asked_ = false;
  bool maximised_ = false;
  // Set when pump unmaximises on the way to full screen; the next windowed configuration turns it
  // into restored_.
  bool full_screen_when_restored_ = false;
  bool restored_ = false;
  bool present_all_ = false;
  bool pointer_hidden_ = false;
  bool confined_ = false;
  bool focused_ = false;
  bool over_surface_ = false;
  // wl_pointer.set_cursor must quote the serial of the latest enter event.
  std::uint32_t enter_serial_ = 0;
  double pointer_x_ = 0, pointer_y_ = 0;
  // Held keys indexed by evdev code; codes above KEY_MAX are dropped wherever they arrive.
  std::array<bool, KEY_MAX + 1> keys_{};
  Clock::time_point last_reopen_{};
};

WaylandBackend* self(void* data) { return static_cast<WaylandBackend*>(data); }

const wl_registry_listener WaylandBackend::registry_listener{
    .global = [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                 std::uint32_t version) { self(data)->global(registry, name, interface, version); },
    .global_remove = [](void*, wl_registry*, std::uint32_t) {},
};

const wl_seat_listener WaylandBackend::seat_listener{
    .capabilities = [](void* data, wl_seat*, std::uint32_t capabilities) {
      self(data)->seat_capabilities(capabilities);
    },
    .name = [](void*, wl_seat*, const char*) {},
};

// Bound at version 4: no frame or axis detail events come.
const wl_pointer_listener WaylandBackend::pointer_listener{
    .enter = [](void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
                wl_fixed_t y) {
      // Stored before pointer_at, whose show_system_pointer sets the cursor with this serial.
      self(data)->enter_serial_ = serial;
      self(data)->pointer_at(surface, x, y);
    },
    .leave = [](void* data, wl_pointer*, std::uint32_t, wl_surface* surface) {
      // A leave from any other surface leaves over_surface_ as it is.
      if (surface == self(data)->surface_) self(data)->over_surface_ = false;
    },
    .motion = [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
      // Motion names no surface, so it counts only while the last enter was onto the window's own
      // surface.
      if (self(data)->over_surface_) self(data)->pointer_at(self(data)->surface_, x, y);
    },
    .button = [](void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button,
                 std::uint32_t state) {
      WaylandBackend& backend = *self(data);
      // Buttons pressed elsewhere are dropped; an unlisted button reaches the core as bit 0.
      if (backend.core_ && backend.over_surface_)
        backend.core_->input.button(button_bit(button), state == WL_POINTER_BUTTON_STATE_PRESSED);
    },
    .axis = [](void* data, wl_pointer*, std::uint32_t, std::uint32_t axis, wl_fixed_t value) {
      // Positive is toward the user, which SDL and the wheel count call negative.
      WaylandBackend& backend = *self(data);
      // Horizontal scrolling is ignored, and each vertical event is one step whatever its size.
      if (backend.core_ && backend.over_surface_ && axis == WL_POINTER_AXIS_VERTICAL_SCROLL)
        backend.core_->input.wheel_turned(value > 0 ? -1 : 1);
    },
    .frame = nullptr, .axis_source = nullptr, .axis_stop = nullptr, .axis_discrete = nullptr,
    .axis_value120 = nullptr,
};

const wl_keyboard_listener WaylandBackend::keyboard_listener{
    // Keys are read by their codes, so the key map is not needed.
    .keymap = [](void*, wl_keyboard*, std::uint32_t, std::int32_t fd, std::uint32_t) { ::close(fd); },
    .enter = [](void* data, wl_keyboard*, std::uint32_t, wl_surface*, wl_array* keys) {
      WaylandBackend& backend = *self(data);
      backend.focused_ = true;
      // Focus replaces the held keys with the compositor's list of keys already down, dropping
      // codes beyond keys_.
      backend.keys_.fill(false);
      for (auto* key = static_cast<std::uint32_t*>(keys->data);
           reinterpret_cast<char*>(key) < static_cast<char*>(keys->data) + keys->size; ++key)
        if (*key < backend.keys_.size()) backend.keys_[*key] = true;
    },
    .leave = [](void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
      // Without focus no key events come, so every key is released here rather than left held.
      self(data)->focused_ = false;
      self(data)->keys_.fill(false);
    },
    .key = [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key, std::uint32_t state) {
      self(data)->key(key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
    },
    .modifiers = [](void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                    std::uint32_t) {},
    .repeat_info = [](void*, wl_keyboard*, std::int32_t, std::int32_t) {},
};

// libdecor's listeners end in reserved slots, left empty.
libdecor_interface WaylandBackend::decor_listener = [] {
  libdecor_interface listener{};
  listener.error = [](libdecor*, libdecor_error, const char*) {};
  return listener;
}();

libdecor_frame_interface WaylandBackend::frame_listener = [] {
  libdecor_frame_interface listener{};
  listener.configure = [](libdecor_frame*, libdecor_configuration* configuration, void* data) {
    self(data)->configure(configuration);
  };
  // The close button: the window stays, and the program finds the request queued.
  listener.close = [](libdecor_frame*, void* data) {
    // Before the first pump there is no core to queue to, and the request is dropped.
    if (self(data)->core_) queue_close_request(*self(data)->core_);
  };
  listener.commit = [](libdecor_frame*, void* data) { wl_surface_commit(self(data)->surface_); };
  listener.dismiss_popup = [](libdecor_frame*, const char*, void*) {};
  return listener;
}();

void WaylandBackend::global(wl_registry* registry, std::uint32_t name, const char* interface,
                            std::uint32_t version) {
  // Binds at the lower of the offered and the wanted version.
  const auto bind = [&](const wl_interface* kind, std::uint32_t wanted) {
    return wl_registry_bind(registry, name, kind, std::min(version, wanted));
  };
  // A compositor below version 4 stays unbound, which fails bind_globals, because
  // wl_surface_damage_buffer, used by ShmPresenter::commit, needs version 4.
  if (std::strcmp(interface, wl_compositor_interface.name) == 0 && version >= 4)
    compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
  else if (std::strcmp(interface, wl_shm_interface.name) == 0)
    shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
  else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat_) {
    seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, 4));
    wl_seat_add_listener(seat_, &seat_listener, this);
  } else if (std::strcmp(interface, zwp_pointer_constraints_v1_interface.name) == 0)
    constraints_ = static_cast<zwp_pointer_constraints_v1*>(bind(&zwp_pointer_constraints_v1_interface, 1));
}

void WaylandBackend::seat_capabilities(std::uint32_t capabilities) {
  // Capabilities may be announced again; the null checks keep one pointer and one keyboard per
  // connection.
  if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && !pointer_) {
    pointer_ = wl_seat_get_pointer(seat_);
    wl_pointer_add_listener(pointer_, &pointer_listener, this);
  }
  if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !keyboard_) {
    keyboard_ = wl_seat_get_keyboard(seat_);
    wl_keyboard_add_listener(keyboard_, &keyboard_listener, this);
  }
}

bool WaylandBackend::open(int, bool full_screen, const std::string& caption) {
  caption_ = caption;
  wl_log_set_handler_client(say_nothing);
  // Where the asked-for mode cannot be set up, the other is tried on a fresh connection, and each
  // failure first tears down what it made.
  return connect(full_screen) || connect(!full_screen);
}

bool WaylandBackend::connect(bool full_screen) {
  display_ = wl_display_connect(nullptr);
  if (display_ && bind_globals() && map_frame(full_screen)) return true;
  disconnect();
  return false;
}

bool WaylandBackend::bind_globals() {
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &registry_listener, this);
  // The globals, then the seat's capabilities.
  if (wl_display_roundtrip(display_) < 0 || wl_display_roundtrip(display_) < 0) return false;
  // Only the compositor and shared memory are required; without a seat or pointer constraints,
  // input or confinement is simply off.
  if (!compositor_ || !shm_) return false;
  // A null name loads the default theme. Without a left_ptr arrow, show_system_pointer can still
  // hide the pointer but never sets one.
  cursor_theme_ = wl_cursor_theme_load(nullptr, cursor_size, shm_);
  if (wl_cursor* arrow = cursor_theme_ ? wl_cursor_theme_get_cursor(cursor_theme_, "left_ptr") : nullptr) {
    arrow_ = arrow->images[0];
    arrow_surface_ = wl_compositor_create_surface(compositor_);
    wl_surface_attach(arrow_surface_, wl_cursor_image_get_buffer(arrow_), 0, 0);
    wl_surface_commit(arrow_surface_);
  }
  return true;
}

// The window and its frame: drawn by the compositor where it offers to,
// else by libdecor's plugin. It cannot be resized; the page fills it.
bool WaylandBackend::map_frame(bool full_screen) {
  {
    QuietStderr quiet;
    decor_ = libdecor_new(display_, &decor_listener);
  }
  if (!decor_) return false;
  // From here on a failure leaves decor_, surface_ and frame_ for connect's disconnect to release.
  surface_ = wl_compositor_create_surface(compositor_);
  frame_ = libdecor_decorate(decor_, surface_, &frame_listener, this);
  if (!frame_) return false;
  libdecor_frame_set_title(frame_, caption_.c_str());
  libdecor_frame_set_app_id(frame_, "kestovaria");
  // The frame offers maximising only to a window that may be resized; a
  // window whose smallest and largest sizes are its own stays 800 × 600, and
  // every configuration is answered at that size.
  libdecor_frame_set_min_content_size(frame_, page_width, page_height);
  libdecor_frame_set_max_content_size(frame_, page_width, page_height);
  {
    QuietStderr quiet;
    libdecor_frame_map(frame_);
  }
  return wait_for_configure(full_screen);
}

// The first configuration, in full screen where that was asked for. Full
// screen is asked of the frame's toplevel, which libdecor makes only once it
// has set itself up with the compositor.
bool WaylandBackend::wait_for_configure(bool full_screen) {
  // A windowed start asks for nothing, so only the configuration is awaited.
  bool asked = !full_screen;
  const auto deadline = Clock::now() + configure_wait;
  // Loops until a configuration matches the asked mode or the deadline passes. A compositor that
  // never grants full screen still leaves configured_ true, so the window opens windowed.
  while (!(configured_ && asked && full_screen_ == full_screen) && Clock::now() < deadline) {
    if (!read_events(10)) return false;
    // The toplevel is null until libdecor has set itself up, so full screen is asked for on the
    // first turn that finds it.
    if (!asked && libdecor_frame_get_xdg_toplevel(frame_)) {
      libdecor_frame_set_fullscreen(frame_, nullptr);
      asked = true;
    }
  }
  return configured_;
}

// Dispatches what the compositor sent, waiting up to `timeout_ms` for more;
// false once the connection is gone.
bool WaylandBackend::read_events(int timeout_ms) {
  // prepare_read fails while events are queued, so they are dispatched first; once it succeeds,
  // exactly one of read_events or cancel_read must follow.
  while (wl_display_prepare_read(display_) != 0)
    if (wl_display_dispatch_pending(display_) < 0) return false;
  wl_display_flush(display_);
  pollfd ready{wl_display_get_fd(display_), POLLIN, 0};
  // A timeout of 0, as pump uses, polls without waiting; with nothing to read, the prepared read
  // is cancelled.
  if (poll(&ready, 1, timeout_ms) > 0) {
    if (wl_display_read_events(display_) < 0) return false;
  } else {
    wl_display_cancel_read(display_);
  }
  return wl_display_dispatch_pending(display_) >= 0 && wl_display_get_error(display_) == 0;
}

void WaylandBackend::configure(libdecor_configuration* configuration) {
  libdecor_window_state state = LIBDECOR_WINDOW_STATE_NONE;
  libdecor_configuration_get_window_state(configuration, &state);
  const bool full_screen = state & LIBDECOR_WINDOW_STATE_FULLSCREEN;
  // Only a full-screen configuration takes the offered content size. A window, or an offer of no
  // size or of zero, keeps page_width × page_height.
  int width = page_width, height = page_height;
  if (!full_screen || !libdecor_configuration_get_content_size(configuration, frame_, &width, &height) ||
      width <= 0 || height <= 0) {
    width = page_width;
    height = page_height;
  }
  // Maximising is the way into full screen, as Alt+Enter is. A maximised
  // window must fill the size it is given, so this configuration is not
  // taken: the window asks to be given back its own size, and then for full
  // screen, which the compositor does not grant a maximised window.
  maximised_ = (state & LIBDECOR_WINDOW_STATE_MAXIMIZED) != 0;
  if (maximised_ && !full_screen) {
    switch_asked_ = true;
    return;
  }
  // The first windowed configuration after an unmaximise made on the way to full screen sets
  // restored_, which present turns into the full-screen request.
  if (!full_screen && std::exchange(full_screen_when_restored_, false)) restored_ = true;
  libdecor_state* size = libdecor_state_new(width, height);
  libdecor_frame_commit(frame_, size, configuration);
  libdecor_state_free(size);
  full_screen_ = full_screen;
  // Resizing drops the presenter's buffers, so it is skipped when the size is unchanged.
  if (!presenter_.started() || presenter_.width() != width || presenter_.height() != height)
    presenter_.resize(shm_, width, height);
  presenter_.present_all();
  // The surface is redrawn whole either way: by presenter_ on its next commit, and by the program
  // through screen_lost in pump.
  present_all_ = true;
  configured_ = true;
}

void WaylandBackend::pointer_at(wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
  // Entering any other surface counts as being off the window.
  over_surface_ = surface && surface == surface_;
  if (!over_surface_) return;
  pointer_x_ = wl_fixed_to_double(x);
  pointer_y_ = wl_fixed_to_double(y);
  show_system_pointer();
}

void WaylandBackend::key(std::uint32_t key, bool down) {
  if (key >= keys_.size()) return;
  // A Wayland keyboard sends no repeats: every press is one.
  if (key == KEY_ENTER && down && (keys_[KEY_LEFTALT] || keys_[KEY_RIGHTALT]))
    switch_asked_ = true;
  keys_[key] = down;
}

// Hidden over the page only; over the black around a scaled page, and over
// the frame, the pointer looks as usual.
void WaylandBackend::show_system_pointer() {
  if (!pointer_ || !over_surface_) return;
  // A value from page_point is read as the pointer being over the page rather than over the bars
  // around it.
  const bool over_page =
      page_point(presenter_.placement(), int(pointer_x_), int(pointer_y_)).has_value();
  // A null surface hides the pointer. The cursor is set again on every enter and motion, each time
  // with the latest enter serial.
  if (pointer_hidden_ && over_page)
    wl_pointer_set_cursor(pointer_, enter_serial_, nullptr, 0, 0);
  else if (arrow_)
    wl_pointer_set_cursor(pointer_, enter_serial_, arrow_surface_, int(arrow_->hotspot_x),
                          int(arrow_->hotspot_y));
}

void WaylandBackend::follow_pointer(DisplayCore& core) {
  // Surface coordinates are mapped to page coordinates through the placement; off the page or off
  // the surface, the core is told the pointer is outside.
  const auto point = over_surface_ ? page_point(presenter_.placement(), int(pointer_x_), int(pointer_y_))
                                   : std::nullopt;
  core.input.set_inside(point.has_value());
  if (point) core.input.moved_to((*point)[0], (*point)[1]);
}

void WaylandBackend::confine(bool confined) {
  // Kept even when no confinement can be made, so pump can make one after connecting again.
  confined_ = confined;
  // A persistent confinement may be reactivated by the compositor when the pointer returns, so it
  // is made once and kept until unconfined.
  if (confined && !confinement_ && constraints_ && pointer_)
    confinement_ = zwp_pointer_constraints_v1_confine_pointer(
        constraints_, surface_, pointer_, nullptr, ZWP_POINTER_CONSTRAINTS_V1_LIFETIME_PERSISTENT);
  if (!confined && confinement_) {
    zwp_confined_pointer_v1_destroy(confinement_);
    confinement_ = nullptr;
  }
}

// The pointer and title changes the program posted since the last pass. A
// client cannot move the pointer: a move asked for is not made.
void WaylandBackend::carry_out(DisplayCore& core) {
  if (core.title_changed) {
    core.title_changed = false;
    caption_ = core.title;
    if (frame_) libdecor_frame_set_title(frame_, caption_.c_str());
  }
  // Exchanged with an empty request, so each request is carried out once.
  const PointerRequest request = std::exchange(core.pointer_request, PointerRequest());
  if (request.visible) {
    pointer_hidden_ = !*request.visible;
    show_system_pointer();
  }
  if (request.confined) {
    core.input.set_confined(*request.confined);
    // The core hears of confinement even with no window; the compositor's side waits for one.
    if (frame_) confine(*request.confined);
  }
}

void WaylandBackend::pump(DisplayCore& core) {
  core_ = &core;
  if (!display_) {
    if (Clock::now() - last_reopen_ < reopen_retry) return;
    last_reopen_ = Clock::now();
    if (!connect(full_screen_)) return;
    core.display_lost = false;
    // The old confinement went with the old connection, and confined_ remembers that one was
    // wanted.
    if (confined_) confine(true);
  }
  if (!read_events(0)) {
    lose_display(core);
    return;
  }
  core.input.set_focused(focused_);
  follow_pointer(core);
  if (std::exchange(switch_asked_, false)) {
    // Full screen is left directly. A maximised window is first restored, and full screen is asked
    // for once present sees it at its own size. A plain window asks for full screen.
    if (full_screen_) {
      libdecor_frame_unset_fullscreen(frame_);
    } else if (maximised_) {
      libdecor_frame_unset_maximized(frame_);
      full_screen_when_restored_ = true;
    } else {
      libdecor_frame_set_fullscreen(frame_, nullptr);
    }
  }
  carry_out(core);
  // Rows presented while every buffer was busy go out now, if read_events brought a release.
  presenter_.commit(surface_);
  wl_display_flush(display_);
  if (std::exchange(present_all_, false)) core.pages->screen_lost();
}

std::optional<RowMarks> WaylandBackend::present(const PixelView& page, const RowMarks& marks) {
  // Nothing is shown while disconnected or before a configuration; nullopt tells the caller so.
  if (!display_ || !presenter_.started()) return std::nullopt;
  const RowMarks sent = presenter_.present(surface_, page, marks);
  wl_display_flush(display_);
  // Full screen is asked for once the window has shown itself at its own
  // size again: asked for earlier, it is ignored.
  if (std::exchange(restored_, false)) switch_asked_ = true;
  return sent;
}

// The compositor went away: what was held on it goes, the pages stay, and
// the program reads Escape from the terminal until a compositor answers.
void WaylandBackend::lose_display(DisplayCore& core) {
  disconnect();
  core.display_lost = true;
  core.input.set_focused(false);
  core.input.set_inside(false);
  // This counts as an attempt, so the first reconnect waits a full reopen_retry.
  last_reopen_ = Clock::now();
}

void WaylandBackend::disconnect() {
  // The presenter's buffers live on the connection, so they go first; the frame goes before its
  // surface, and the display goes last.
  presenter_.stop();
  if (confinement_) zwp_confined_pointer_v1_destroy(confinement_);
  if (frame_) libdecor_frame_unref(frame_);
  if (surface_) wl_surface_destroy(surface_);
  if (decor_) libdecor_unref(decor_);
  if (arrow_surface_) wl_surface_destroy(arrow_surface_);
  if (cursor_theme_) wl_cursor_theme_destroy(cursor_theme_);
  if (constraints_) zwp_pointer_constraints_v1_destroy(constraints_);
  if (pointer_) wl_pointer_destroy(pointer_);
  if (keyboard_) wl_keyboard_destroy(keyboard_);
  if (seat_) wl_seat_destroy(seat_);
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
  if (registry_) wl_registry_destroy(registry_);
  if (display_) wl_display_disconnect(display_);
  confinement_ = nullptr;
  frame_ = nullptr;
  surface_ = nullptr;
  decor_ = nullptr;
  arrow_surface_ = nullptr;
  arrow_ = nullptr;
  cursor_theme_ = nullptr;
  constraints_ = nullptr;
  pointer_ = nullptr;
  keyboard_ = nullptr;
  seat_ = nullptr;
  shm_ = nullptr;
  compositor_ = nullptr;
  registry_ = nullptr;
  display_ = nullptr;
  // full_screen_, confined_ and pointer_hidden_ are kept, so a reconnect restores the mode, the
  // confinement and the pointer's look.
  configured_ = focused_ = over_surface_ = maximised_ = full_screen_when_restored_ = restored_ = false;
  keys_.fill(false);
}

}  // namespace

std::unique_ptr<Backend> make_wayland_backend() { return std::make_unique<WaylandBackend>(); }

}  // namespace kv
