#pragma once

#include <X11/extensions/Xrandr.h>

#include <optional>
#include <vector>

// The video mode of the X desktop named by $DISPLAY, as XRandR sees it: the
// screen's size and what each CRTC shows. An X server keeps a mode a client
// set after that client dies; this puts the old one back.
namespace kv {

struct CrtcSetting {
  RRCrtc crtc = 0;
  RRMode mode = 0;
  int x = 0, y = 0;
  Rotation rotation = RR_Rotate_0;
  std::vector<RROutput> outputs;
  bool operator==(const CrtcSetting&) const = default;
};

struct DesktopMode {
  int width = 0, height = 0, mm_width = 0, mm_height = 0;
  std::vector<CrtcSetting> crtcs;
  bool operator==(const DesktopMode&) const = default;
};

// Nothing when no server answers or it lacks XRandR 1.2.
std::optional<DesktopMode> read_desktop_mode();

// Sets the screen size and each CRTC that differs from `mode`; false when the
// server could not be reached or refused. Prints nothing, even on X errors.
bool put_back_desktop_mode(const DesktopMode& mode);

}  // namespace kv
