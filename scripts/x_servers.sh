# Sourced by test.sh. Starts the X servers the display tests run against, each
# on a display number it finds free itself, so a server already running on the
# machine is never picked by mistake:
#   DISPLAY                Xvfb with the openbox window manager, 1280 × 1024 × 24
#   KV_FULLSCREEN_DISPLAY  Xorg on the dummy video driver that can switch modes:
#                          desktop 1024 × 768 with 800 × 600 and 800 × 768 (as root only),
#                          without a window manager
#   KV_TALL_MODES_DISPLAY  the same without 800 × 600, so full screen takes 800 × 768
# and for the whole-program tests, one pair of servers for each window manager
# they are tried under, an Xvfb for windows and a mode-switching Xorg server:
#   KV_OPENBOX_FULLSCREEN_DISPLAY                   openbox, beside DISPLAY
#   KV_MUTTER_DISPLAY, KV_MUTTER_FULLSCREEN_DISPLAY  GNOME's mutter
#   KV_XFWM4_DISPLAY, KV_XFWM4_FULLSCREEN_DISPLAY    Xfce's xfwm4
#   KV_XWAYLAND_DISPLAY    XWayland on the weston compositor, whose output is 1280 × 1024
#   KV_WAYLAND_DISPLAY     that compositor's own socket, as a path
#   KV_COMPOSITOR_SCREEN   the Xvfb weston shows its output on: the compositor's screen
#                          as a player would see it, and its pointer and keyboard;
#                          weston's 1280 × 1024 window at its left, a strip beside it
# Set `trap stop_x_servers EXIT` before start_x_servers: a start that fails
# half-way then leaves nothing running.
x_pids=()
window_manager_pids=()
x_dir=$(mktemp -d)

# Runs an X server command with -displayfd and exports `variable` as the display
# it took, once it accepts connections.
start_x() {
  local variable=$1
  shift
  local number_file
  number_file=$(mktemp -p "$x_dir")
  "$@" -displayfd 1 >"$number_file" 2>/dev/null &
  x_pids+=($!)
  for _ in $(seq 200); do
    if [[ -s "$number_file" ]]; then
      export "$variable=:$(tr -d '[:space:]' <"$number_file")"
      return 0
    fi
    kill -0 "${x_pids[-1]}" 2>/dev/null || break
    sleep 0.05
  done
  echo "X server did not start: $*" >&2
  return 1
}

# Xorg with a config of tests/x/; the dummy driver needs no screen but Xorg wants root.
start_dummy_xorg() {
  local variable=$1 config=$2 sudo=""
  ((EUID == 0)) || sudo=sudo
  start_x "$variable" $sudo Xorg -config "$PWD/tests/x/$config" -noreset -nolisten tcp \
    -logfile "$x_dir/$variable.log"
}

# Weston on a window of its own Xvfb (its headless back end offers no pointer or
# keyboard, without which SDL's Wayland driver cannot start), with XWayland.
# Never idle: after its default five minutes weston fades its output to black.
# The Xvfb is wider than weston's window: weston follows the X pointer by its
# moves from where it last entered that window, so a test sets weston's pointer
# by entering from the strip beside it.
start_weston() {
  start_x KV_COMPOSITOR_SCREEN Xvfb -screen 0 1344x1024x24 -nolisten tcp
  local runtime="$x_dir/weston"
  mkdir -m 700 "$runtime"
  DISPLAY=$KV_COMPOSITOR_SCREEN XDG_RUNTIME_DIR=$runtime weston --debug --backend=x11-backend.so \
    --idle-time=0 --use-pixman --width=1280 --height=1024 --xwayland --socket=kv --log="$runtime/log" \
    >/dev/null 2>&1 &
  x_pids+=($!)
  local display=""
  # The log appears a moment after weston starts: the first look may find none.
  for _ in $(seq 200); do
    display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$runtime/log" 2>/dev/null || true)
    [[ -n "$display" && -S "$runtime/kv" ]] && break
    sleep 0.05
  done
  if [[ -z "$display" ]]; then
    echo "weston did not start" >&2
    return 1
  fi
  export KV_XWAYLAND_DISPLAY=$display KV_WAYLAND_DISPLAY=$runtime/kv
}

# Runs a window manager command on display `variable` names, and waits until
# it manages windows: tests need its frames and focus from the first test.
start_window_manager() {
  local display=${!1}
  shift
  DISPLAY=$display "$@" >/dev/null 2>&1 &
  window_manager_pids+=($!)
  for _ in $(seq 300); do
    DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "${window_manager_pids[-1]}" 2>/dev/null || break
    sleep 0.05
  done
  echo "window manager did not start: $*" >&2
  return 1
}

start_x_servers() {
  start_x DISPLAY Xvfb -screen 0 1280x1024x24 -nolisten tcp
  start_window_manager DISPLAY openbox
  start_dummy_xorg KV_FULLSCREEN_DISPLAY dummy-modes.conf
  start_dummy_xorg KV_TALL_MODES_DISPLAY dummy-tall-modes.conf
  start_dummy_xorg KV_OPENBOX_FULLSCREEN_DISPLAY dummy-modes.conf
  start_window_manager KV_OPENBOX_FULLSCREEN_DISPLAY openbox
  # GNOME's window manager as it runs outside a GNOME session: no D-Bus, on X.
  start_x KV_MUTTER_DISPLAY Xvfb -screen 0 1280x1024x24 -nolisten tcp
  start_window_manager KV_MUTTER_DISPLAY mutter --x11 --replace
  start_dummy_xorg KV_MUTTER_FULLSCREEN_DISPLAY dummy-modes.conf
  start_window_manager KV_MUTTER_FULLSCREEN_DISPLAY mutter --x11 --replace
  # Xfce's reads its settings over a D-Bus session of its own, which ends with it.
  start_x KV_XFWM4_DISPLAY Xvfb -screen 0 1280x1024x24 -nolisten tcp
  start_window_manager KV_XFWM4_DISPLAY env NO_AT_BRIDGE=1 dbus-run-session -- xfwm4 --replace --compositor=off
  start_dummy_xorg KV_XFWM4_FULLSCREEN_DISPLAY dummy-modes.conf
  start_window_manager KV_XFWM4_FULLSCREEN_DISPLAY env NO_AT_BRIDGE=1 dbus-run-session -- xfwm4 --replace --compositor=off
  start_weston
}

stop_x_servers() {
  ((${#x_pids[@]})) && kill "${x_pids[@]}" 2>/dev/null || true
  # A window manager ends with its server, and then whatever it started ends
  # too; one killed first could leave its D-Bus session behind.
  for _ in $(seq 40); do
    local running=0
    for pid in "${window_manager_pids[@]}"; do kill -0 "$pid" 2>/dev/null && running=1; done
    ((running)) || break
    sleep 0.05
  done
  ((${#window_manager_pids[@]})) && kill "${window_manager_pids[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$x_dir"
}
