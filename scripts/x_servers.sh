# Sourced by test.sh. Starts the X servers the display tests run against, each
# on a display number it finds free itself, so a server already running on the
# machine is never picked by mistake:
#   DISPLAY                Xvfb with the openbox window manager, 1280 × 1024 × 24
#   KV_FULLSCREEN_DISPLAY  Xorg on the dummy video driver that can switch modes:
#                          desktop 1024 × 768 with 800 × 600 and 800 × 768 (as root only)
#   KV_TALL_MODES_DISPLAY  the same without 800 × 600, so full screen takes 800 × 768
#   KV_XWAYLAND_DISPLAY    XWayland on the weston compositor, whose output is 1280 × 1024
#   KV_WAYLAND_DISPLAY     that compositor's own socket, as a path
#   KV_COMPOSITOR_SCREEN   the Xvfb weston shows its output on: the compositor's screen
#                          as a player would see it, and its pointer and keyboard
# Set `trap stop_x_servers EXIT` before start_x_servers: a start that fails
# half-way then leaves nothing running.
x_pids=()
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
    -logfile "$x_dir/$config.log"
}

# Weston on a window of its own Xvfb (its headless back end offers no pointer or
# keyboard, without which SDL's Wayland driver cannot start), with XWayland.
# Never idle: after its default five minutes weston fades its output to black.
start_weston() {
  start_x KV_COMPOSITOR_SCREEN Xvfb -screen 0 1280x1024x24 -nolisten tcp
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

start_x_servers() {
  start_x DISPLAY Xvfb -screen 0 1280x1024x24 -nolisten tcp
  openbox >/dev/null 2>&1 &
  x_pids+=($!)
  # Window tests need the window manager's frames and focus from the first test.
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
  start_dummy_xorg KV_FULLSCREEN_DISPLAY dummy-modes.conf
  start_dummy_xorg KV_TALL_MODES_DISPLAY dummy-tall-modes.conf
  start_weston
}

stop_x_servers() {
  ((${#x_pids[@]})) && kill "${x_pids[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$x_dir"
}
