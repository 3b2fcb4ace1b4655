#!/usr/bin/env bash
# Installs what the machine lacks, from Debian's packages.
#   setup.sh        what building and running the program needs
#   setup.sh test   that and the test stack: X servers, sanitizers, test libraries,
#                   and the Windows cross build with Wine to run it
# Prints one line naming what it installs; apt's own output is shown only when it fails.
set -euo pipefail

# libdecor draws a Wayland window's title bar only through a plugin, which
# its package merely recommends.
packages=(g++ make cmake pkg-config libsdl2-dev libx11-dev libxrandr-dev
  libwayland-dev wayland-protocols libdecor-0-dev libdecor-0-plugin-1-cairo)
if [[ "${1:-}" == test ]]; then
  packages+=(
    clang libclang-rt-dev
    libgtest-dev libbenchmark-dev libpixman-1-dev
    xvfb openbox mutter xfwm4 dbus-daemon xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils x11-utils
    weston xwayland tmux
    libxtst-dev libxfixes-dev libxdamage-dev zlib1g-dev
    dpkg-dev lintian desktop-file-utils
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine wine64 googletest
  )
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
((${#missing[@]})) || exit 0

echo "Installing ${missing[*]}"
sudo=""
((EUID == 0)) || sudo="sudo"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { $sudo apt-get update -q && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q \
    --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  grep -E '^(E|W):' "$log" || tail -n 20 "$log"
  echo "apt-get could not install: ${missing[*]}" >&2
  exit 1
fi
