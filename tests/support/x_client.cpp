/*
 * Wraps one Xlib connection for tests that inspect and drive windows on an X server. It finds
 * viewable windows by name and reads their geometry and pixels. It checks whether the cursor is
 * visible and injects pointer and key input through XTest. Most calls that change something end
 * with sync(), so the server has acted before the test looks again. X errors are ignored
 * process-wide, since windows may vanish mid-query. DamageWatch uses the XClient's display and
 * collects Damage reports for one window.
 */
#include "tests/support/x_client.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>

#include <bit>
#include <chrono>
#include <thread>

namespace kv::xtest {
namespace {

// Windows come and go while the tests look at them; a vanished one is no failure.
int ignore_errors(Display*, XErrorEvent*) { return 0; }

int channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  // Scales a channel to 8 bits. For mask 0xF800, shift is 11 and bits is 5, so 31 becomes 248. An
  // 8-bit mask passes values through, wider masks drop low bits, and a zero mask gives 0.
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const unsigned long value = (pixel & mask) >> shift;
  return bits >= 8 ? static_cast<int>(value >> (bits - 8))
                   : static_cast<int>(value << (8 - bits));
}

}  // namespace

XClient::XClient(const char* display_name) {
  display_ = XOpenDisplay(display_name);
  // On failure display_ stays null and no handler is installed.
  if (display_) XSetErrorHandler(ignore_errors);
}

XClient::~XClient() {
  if (display_) XCloseDisplay(display_);
}

// The root window's geometry follows mode switches; DisplayWidth() keeps the
// size the connection started with.
Rect XClient::screen() const {
  Window root = None;
  int x = 0, y = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  XGetGeometry(display_, DefaultRootWindow(display_), &root, &x, &y, &width, &height, &border,
               &depth);
  // The origin is always 0,0; only the size is read.
  return {0, 0, static_cast<int>(width), static_cast<int>(height)};
}

std::string XClient::name_of(Window window) {
  const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  const Atom net_name = XInternAtom(display_, "_NET_WM_NAME", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::string name;
  // Tries the UTF-8 _NET_WM_NAME first, up to 1024 32-bit units; with 8-bit data, items is the
  // byte count.
  if (XGetWindowProperty(display_, window, net_name, 0, 1024, False, utf8, &type, &format, &items,
                         &after, &data) == Success &&
      data) {
    name.assign(reinterpret_cast<char*>(data), items);
    XFree(data);
    return name;
  }
  // Falls back to WM_NAME; a window with neither gives an empty name.
  char* plain = nullptr;
  if (XFetchName(display_, window, &plain) && plain) {
    name = plain;
    XFree(plain);
  }
  return name;
}

void XClient::collect(Window parent, const std::string* name, std::vector<Window>& found) {
  Window root = None, up = None, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display_, parent, &root, &up, &children, &count)) return;
  for (unsigned int i = 0; i < count; ++i) {
    const Window child = children[i];
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, child, &attributes) && attributes.map_state == IsViewable) {
      const std::string child_name = name_of(child);
      // A null name accepts any window with a non-empty name; otherwise the name must match
      // exactly.
      if (name ? child_name == *name : !child_name.empty()) found.push_back(child);
    }
    // Recurses into every child, viewable or not, so matches come depth first, each window before
    // its descendants, in XQueryTree's order.
    collect(child, name, found);
  }
  if (children) XFree(children);
}

std::vector<Window> XClient::windows_named(const std::string& name) {
  std::vector<Window> found;
  collect(DefaultRootWindow(display_), &name, found);
  return found;
}

std::vector<Window> XClient::named_windows() {
  std::vector<Window> found;
  collect(DefaultRootWindow(display_), nullptr, found);
  return found;
}

std::optional<Window> XClient::find_window(const std::string& name, double timeout_seconds,
                                           double settle_seconds) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration<double>(timeout_seconds);
  std::optional<Window> seen;
  auto seen_since = Clock::now();
  // The first match must stay the same window for settle_seconds. If it is found at 1.0 s with a
  // 0.5 s settle, it is returned at the first poll from 1.5 s on. Any change restarts the clock,
  // and a match not yet settled at the deadline gives nothing.
  while (Clock::now() < deadline) {
    const auto found = windows_named(name);
    const std::optional<Window> now =
        found.empty() ? std::nullopt : std::optional<Window>(found.front());
    if (now != seen) {
      seen = now;
      seen_since = Clock::now();
    } else if (seen && Clock::now() - seen_since >= std::chrono::duration<double>(settle_seconds)) {
      return seen;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

Rect XClient::client_geometry(Window window) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, window, &attributes);
  int x = 0, y = 0;
  Window child = None;
  // The window origin's position in root coordinates; the size comes from its attributes and
  // excludes the border.
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

Rect XClient::frame_geometry(Window window) {
  const Window root_window = DefaultRootWindow(display_);
  Window frame = window;
  // Climbs parents to the ancestor that is a direct child of the root, which is the frame a
  // reparenting window manager adds. A window that is already a child of the root is its own
  // frame.
  for (;;) {
    Window root = None, up = None, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, frame, &root, &up, &children, &count)) break;
    if (children) XFree(children);
    if (up == root_window || up == None) break;
    frame = up;
  }
  Window root = None;
  int x = 0, y = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  XGetGeometry(display_, frame, &root, &x, &y, &width, &height, &border, &depth);
  // The border counts on both sides.
  return {x, y, static_cast<int>(width + 2 * border), static_cast<int>(height + 2 * border)};
}

std::vector<std::uint32_t> XClient::read_pixels(Window window, const Rect& area) {
  // None reads from the root window, so area is then in screen coordinates.
  const Window source = window == None ? DefaultRootWindow(display_) : window;
  XImage* image = XGetImage(display_, source, area.x, area.y, area.width, area.height, AllPlanes,
                            ZPixmap);
  // An area that cannot be read (a window gone or partly off screen) comes
  // back as pixels no screen shows, so that no comparison can pass on it.
  if (!image) return std::vector<std::uint32_t>(static_cast<std::size_t>(area.width) * area.height, unreadable_pixel);
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(area.width) * area.height);
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      // Packed as 0xRRGGBB, row by row, so pixel (x, y) is at index y * width + x.
      pixels.push_back(static_cast<std::uint32_t>(channel(pixel, image->red_mask) << 16 |
                                                  channel(pixel, image->green_mask) << 8 |
                                                  channel(pixel, image->blue_mask)));
    }
  XDestroyImage(image);
  return pixels;
}

bool XClient::pointer_shown() {
  XFixesCursorImage* image = XFixesGetCursorImage(display_);
  if (!image) return false;
  bool shown = false;
  // Cursor pixels are ARGB held in longs; any pixel with non-zero alpha counts as shown.
  for (int i = 0; i < image->width * image->height && !shown; ++i)
    shown = (image->pixels[i] >> 24) != 0;
  XFree(image);
  return shown;
}

void XClient::minimise(Window window) {
  XIconifyWindow(display_, window, DefaultScreen(display_));
  sync();
}

void XClient::focus(Window window) {
  // Source 2, a pager: the window manager honours it at once.
  send_client_message(DefaultRootWindow(display_), window, "_NET_ACTIVE_WINDOW", 2,
                      SubstructureRedirectMask | SubstructureNotifyMask);
  XRaiseWindow(display_, window);
  // Raise and focus are also asked for directly, alongside the message to the window manager.
  XSetInputFocus(display_, window, RevertToParent, CurrentTime);
  sync();
}

Window XClient::focused() {
  Window window = None;
  int revert = 0;
  XGetInputFocus(display_, &window, &revert);
  // The result may also be None or PointerRoot rather than a client's window.
  return window;
}

void XClient::move_pointer(int root_x, int root_y) {
  // Screen -1 means the current screen; the coordinates are relative to the root.
  XTestFakeMotionEvent(display_, -1, root_x, root_y, CurrentTime);
  sync();
}

std::array<int, 2> XClient::pointer_position() {
  Window root = None, child = None;
  int x = 0, y = 0, window_x = 0, window_y = 0;
  unsigned int buttons = 0;
  XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &x, &y, &window_x, &window_y,
                &buttons);
  return {x, y};
}

void XClient::key(const char* keysym_name, bool down) {
  const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym_name));
  XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
  sync();
}

void XClient::tap(const char* keysym_name) {
  key(keysym_name, true);
  // Press then release, each synced before the next.
  key(keysym_name, false);
}

void XClient::request_close(Window window) {
  // Sent to the window itself with no event mask, so it goes to the client that created the
  // window, as the WM_DELETE_WINDOW protocol expects.
  send_client_message(window, window, "WM_PROTOCOLS",
                      static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False)),
                      NoEventMask);
  sync();
}

void XClient::send_client_message(Window to, Window about, const char* type, long first,
                                  long event_mask) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = about;
  event.xclient.message_type = XInternAtom(display_, type, False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = first;
  // The second data word is the timestamp, here CurrentTime.
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, to, False, event_mask, &event);
}

// Waits until the server has handled every request sent so far, so injected input has taken
// effect.
void XClient::sync() { XSync(display_, False); }

DamageWatch::DamageWatch(XClient& x, Window window) : display_(x.display()) {
  int error_base = 0;
  // Without the Damage extension, no damage object is made.
  if (!XDamageQueryExtension(display_, &event_base_, &error_base)) return;
  // Raw rectangles give one event for each damaged rectangle, every time, without merging.
  damage_ = XDamageCreate(display_, window, XDamageReportRawRectangles);
  // Synced so the damage object exists before the caller draws.
  XSync(display_, False);
}

DamageWatch::~DamageWatch() {
  if (damage_) XDamageDestroy(display_, damage_);
  XSync(display_, False);
}

Bool DamageWatch::is_report(Display*, XEvent* event, XPointer watch) {
  const auto& self = *reinterpret_cast<const DamageWatch*>(watch);
  // Matches only this watch's notifications; XCheckIfEvent leaves every other event queued.
  return event->type == self.event_base_ + XDamageNotify &&
         reinterpret_cast<const XDamageNotifyEvent*>(event)->damage == self.damage_;
}

std::vector<DamageWatch::Report> DamageWatch::take() {
  std::vector<Report> reports;
  // Syncs first so that reports for everything drawn so far are in the queue, then drains them
  // without blocking.
  XSync(display_, False);
  XEvent event;
  while (XCheckIfEvent(display_, &event, is_report, reinterpret_cast<XPointer>(this))) {
    const auto& notice = reinterpret_cast<const XDamageNotifyEvent&>(event);
    reports.push_back({notice.timestamp, {notice.area.x, notice.area.y, notice.area.width, notice.area.height}});
  }
  return reports;
}

}  // namespace kv::xtest
