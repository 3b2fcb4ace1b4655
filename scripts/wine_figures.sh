#!/usr/bin/env bash
# Figures of the Windows build under Wine, taken from outside as the Linux
# ones are: the time from the choice key to the window, peak memory (VmHWM)
# of the process running kestovaria.exe, and over 10 s at rest (picture
# settled, pointer still) the CPU of its threads but the polling one, beside
# that of Wine's own processes (wineserver, and the helpers Wine starts:
# explorer, services, winedevice, conhost...), as shares of one core.
#   WINEPREFIX=... DISPLAY=... bash scripts/wine_figures.sh CHOICE
# CHOICE is the menu key, 1 to 4; for 3 and 4 DISPLAY must switch modes.
# Run from the repository root, after the windows preset is built.
set -euo pipefail
choice=${1:?the menu key, 1 to 4}
: "${WINEPREFIX:?a Wine prefix made for this display}"
export WINEDEBUG=-all
socket=kv-figures-$$
tmux -L "$socket" new-session -d -x 80 -y 24 "wine build-windows/kestovaria.exe; sleep 1000"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true' EXIT

in_prefix() { { tr '\0' '\n' <"/proc/$1/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; }
# Every process of this prefix (Wine's and the program's), by pid.
prefix_pids() {
  for status in /proc/[0-9]*/status; do
    local pid=${status#/proc/}
    pid=${pid%/status}
    if in_prefix "$pid"; then echo "$pid"; fi
  done
}
# User and system clock ticks of a thread or process from its stat line.
ticks() { { awk '{sub(/^.*\) /, ""); print $12 + $13}' "$1"; } 2>/dev/null || echo 0; }

for _ in $(seq 300); do
  tmux -L "$socket" capture-pane -p | grep -q 'Press 1-4 to select' && break
  sleep 0.05
done
program=""
for pid in $(pgrep -x kestovaria.exe); do if in_prefix "$pid"; then program=$pid; fi; done
[[ -n "$program" ]] || { echo "kestovaria.exe did not start" >&2; exit 1; }

start=$(date +%s%N)
tmux -L "$socket" send-keys "$choice"
until xwininfo -name Kestovaria >/dev/null 2>&1; do sleep 0.005; done
echo "choice key to the window: $((($(date +%s%N) - start) / 1000000)) ms"
sleep 5

declare -A before
for task in /proc/"$program"/task/*; do before[$task]=$(ticks "$task/stat"); done
wine_pids=$(prefix_pids | grep -vx "$program")
wine_before=0
for pid in $wine_pids; do wine_before=$((wine_before + $(ticks "/proc/$pid/stat"))); done
sleep 10
busiest=0 others=0 threads=0
for task in /proc/"$program"/task/*; do
  used=$(($(ticks "$task/stat") - ${before[$task]:-0}))
  threads=$((threads + 1))
  others=$((others + used))
  ((used > busiest)) && busiest=$used
done
others=$((others - busiest))
wine_after=0
for pid in $wine_pids; do wine_after=$((wine_after + $(ticks "/proc/$pid/stat"))); done
hz=$(getconf CLK_TCK)
share() { awk -v t="$1" -v hz="$hz" 'BEGIN {printf "%.1f %%", 100 * t / hz / 10}'; }
echo "threads of kestovaria.exe: $threads"
echo "CPU at rest, its threads but the polling one: $(share "$others")"
echo "CPU at rest, Wine's own processes: $(share $((wine_after - wine_before)))"
echo "peak memory of kestovaria.exe (VmHWM): $(awk '/VmHWM/ {printf "%.1f MiB", $2 / 1024}' "/proc/$program/status")"
wine_peak=0
for pid in $wine_pids; do
  wine_peak=$((wine_peak + $({ awk '/VmHWM/ {print $2}' "/proc/$pid/status"; } 2>/dev/null || echo 0)))
done
echo "peak memory of Wine's own processes, summed: $(awk -v k="$wine_peak" 'BEGIN {printf "%.1f MiB", k / 1024}') ($(echo $wine_pids | wc -w) processes)"
# Escape held in the window for a few presentation passes ends it, full
# screen's mode given back; a program killed from outside would leave it.
xdotool search --name '^Kestovaria$' windowfocus --sync >/dev/null 2>&1 || true
xdotool keydown Escape
sleep 0.15
xdotool keyup Escape
for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || exit 0; sleep 0.05; done
echo "Escape did not end kestovaria.exe" >&2
exit 1
