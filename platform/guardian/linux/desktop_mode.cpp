/*
 * Reads and restores the X screen's RandR layout: the screen size in pixels and millimetres, plus
 * each CRTC's mode, position, rotation and outputs. Each call opens its own connection, whose
 * handlers record errors in x_failed instead of exiting, so a failure shows up as no mode or as
 * false. A restore reads the current layout first and changes nothing when it already equals the
 * saved one.
 */
#include "platform/guardian/linux/desktop_mode.h"

#include <memory>

namespace kv {
namespace {

// This flag is shared by every connection and is cleared at each connect, so it only tells of
// errors since the latest one.
bool x_failed = false;

int note_error(Display*, XErrorEvent*) {
  x_failed = true;
  return 0;
}
int note_io_error(Display*) {
  x_failed = true;
  return 0;
}
// Returning marks the connection unusable instead of ending the process.
void keep_running(Display*, void*) {}

struct CloseDisplay {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using Connection = std::unique_ptr<Display, CloseDisplay>;

struct FreeResources {
  void operator()(XRRScreenResources* resources) const { XRRFreeScreenResources(resources); }
};
using Resources = std::unique_ptr<XRRScreenResources, FreeResources>;

// Xlib's default handlers print and exit: this runs in a process that must do neither.
Connection connect() {
  XSetErrorHandler(note_error);
  XSetIOErrorHandler(note_io_error);
  x_failed = false;
  Connection display(XOpenDisplay(nullptr));
  if (display) XSetIOErrorExitHandler(display.get(), keep_running, nullptr);
  return display;
}

std::optional<DesktopMode> read_from(Display* display, Window root) {
  int major = 0, minor = 0;
  // RandR versions below 1.2 are refused.
  if (!XRRQueryVersion(display, &major, &minor) || (major == 1 && minor < 2)) return std::nullopt;
  Resources resources(XRRGetScreenResourcesCurrent(display, root));
  if (!resources) return std::nullopt;
  const int screen = DefaultScreen(display);
  DesktopMode mode{DisplayWidth(display, screen), DisplayHeight(display, screen),
                   DisplayWidthMM(display, screen), DisplayHeightMM(display, screen), {}};
  for (int i = 0; i < resources->ncrtc; ++i) {
    XRRCrtcInfo* info = XRRGetCrtcInfo(display, resources.get(), resources->crtcs[i]);
    // One unreadable CRTC fails the whole read.
    if (!info) return std::nullopt;
    mode.crtcs.push_back({resources->crtcs[i], info->mode, info->x, info->y, info->rotation,
                          std::vector<RROutput>(info->outputs, info->outputs + info->noutput)});
    XRRFreeCrtcInfo(info);
  }
  // The flag is checked at the end because an error may be reported after any of the round trips
  // above.
  return x_failed ? std::nullopt : std::optional(mode);
}

}  // namespace

std::optional<DesktopMode> read_desktop_mode() {
  Connection display = connect();
  if (!display) return std::nullopt;
  return read_from(display.get(), DefaultRootWindow(display.get()));
}

// CRTCs that change are switched off first, so that no step needs a screen
// size that fits neither the old nor the new arrangement.
bool put_back_desktop_mode(const DesktopMode& mode) {
  Connection display = connect();
  if (!display) return false;
  const Window root = DefaultRootWindow(display.get());
  const std::optional<DesktopMode> now = read_from(display.get(), root);
  if (!now) return false;
  if (*now == mode) return true;
  Resources resources(XRRGetScreenResourcesCurrent(display.get(), root));
  if (!resources) return false;

  // The server is grabbed so that other clients do not run between the steps and see a
  // half-changed layout.
  XGrabServer(display.get());
  std::vector<CrtcSetting> changed;
  for (const CrtcSetting& setting : mode.crtcs) {
    for (const CrtcSetting& current : now->crtcs) {
      // Only CRTCs that appear in both layouts and differ are switched off; a saved CRTC that no
      // longer exists is skipped.
      if (current.crtc != setting.crtc || current == setting) continue;
      changed.push_back(setting);
      XRRSetCrtcConfig(display.get(), resources.get(), current.crtc, CurrentTime, 0, 0, None,
                       RR_Rotate_0, nullptr, 0);
    }
  }
  // The size changes only once the changed CRTCs are off. For example, going from a full-screen
  // 800 × 600 back to 1920 × 1080, no active CRTC is left to fall outside the new size.
  if (now->width != mode.width || now->height != mode.height)
    XRRSetScreenSize(display.get(), root, mode.width, mode.height, mode.mm_width, mode.mm_height);
  for (CrtcSetting& setting : changed) {
    XRRSetCrtcConfig(display.get(), resources.get(), setting.crtc, CurrentTime, setting.x, setting.y,
                     setting.mode, setting.rotation, setting.outputs.data(),
                     static_cast<int>(setting.outputs.size()));
  }
  XUngrabServer(display.get());
  // The sync makes any error from these requests reach x_failed before it is read.
  XSync(display.get(), False);
  return !x_failed;
}

}  // namespace kv
