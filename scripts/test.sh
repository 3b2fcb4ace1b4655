#!/usr/bin/env bash
# Installs what is missing, builds, starts the X servers the display tests use,
# and runs every test: the ThreadSanitizer build, the picture fuzz runs, the
# Windows build's tests under Wine, and last the main CTest run, whose summary
# ends the output.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=ON >/dev/null
cmake --build build -j "$jobs"

CC=clang CXX=clang++ cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_SANITIZE=thread >/dev/null
cmake --build build-tsan -j "$jobs"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$jobs"

# Both Windows builds; the 32-bit one is the program alone, as this machine
# has no 32-bit Wine to run tests with.
cmake --preset windows >/dev/null
cmake --build build-windows -j "$jobs"
# The zip a player unpacks; a test runs it from a folder of its own.
cmake --build build-windows --target package >/dev/null
cmake --preset windows-x86 >/dev/null
cmake --build --preset windows-x86 -j "$jobs"

# A player gets kestovaria.exe alone: it may need no DLL but Windows' own, and
# it is a console program, which Windows gives a console when double-clicked.
check_program() {
  local objdump=$1 program=$2 headers others
  headers=$("$objdump" -p "$program")
  others=$(awk '/DLL Name:/ {print toupper($3)}' <<<"$headers" |
    grep -vxE '(KERNEL32|USER32|GDI32|ADVAPI32|SHELL32|OLE32|WINMM|DDRAW|DINPUT8|DINPUT|NTDLL|MSVCRT)\.DLL' || true)
  if [[ -n "$others" ]]; then
    echo "$program imports DLLs that are not Windows' own: $others" >&2
    exit 1
  fi
  if ! grep -q 'Subsystem.*(Windows CUI)' <<<"$headers"; then
    echo "$program is not a console program" >&2
    exit 1
  fi
}
check_program x86_64-w64-mingw32-objdump build-windows/kestovaria.exe
check_program i686-w64-mingw32-objdump build-windows-x86/kestovaria.exe

source scripts/x_servers.sh
# One Wine prefix for this run, never the user's own. It is whole once the
# server that made it has ended (before that, every new console's keys come
# about ten seconds late); a server kept running after that spares each
# program under Wine the server's start and the check of the prefix.
wine_prefix=$(mktemp -d)
# Wine keeps what it learnt of a display's modes in the prefix, so the
# mode-switching server has a prefix of its own.
export KV_FULLSCREEN_WINEPREFIX
KV_FULLSCREEN_WINEPREFIX=$(mktemp -d)
stop_all() {
  WINEPREFIX=$wine_prefix wineserver -k 2>/dev/null || true
  WINEPREFIX=$KV_FULLSCREEN_WINEPREFIX wineserver -k 2>/dev/null || true
  rm -rf "$wine_prefix" "$KV_FULLSCREEN_WINEPREFIX"
  stop_x_servers
}
trap stop_all EXIT
start_x_servers
# Made on the window tests' X server: Wine's services, started without a
# display, leave later programs' windows unreliable.
export WINEPREFIX=$wine_prefix WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
wineserver -w
wineserver -p
# Wine's services start with the first program and live as long as the
# server: started here, they hold no test's output open, which CTest would
# wait on.
wineboot </dev/null >/dev/null 2>&1
# The mode-switching server's prefix, made the same way, on that server.
(
  export DISPLAY=$KV_FULLSCREEN_DISPLAY WINEPREFIX=$KV_FULLSCREEN_WINEPREFIX
  WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
  wineserver -w
  wineserver -p
  wineboot </dev/null >/dev/null 2>&1
)

echo "== ThreadSanitizer: display, presentation thread and frame loop"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan-suppressions.txt" \
  ctest --test-dir build-tsan -L threads --output-on-failure

echo "== Fuzzing the picture decoder and loader"
bash scripts/fuzz.sh build-fuzz

echo "== The Windows build's tests, under Wine"
ctest --test-dir build-windows --output-on-failure
# Wine must offer every instruction set this processor has: the kernel tests
# may skip under Wine only what they skip natively.
skipped() { "$@" 2>&1 | grep '^\[  SKIPPED \] [^0-9]' | sort || true; }
if ! diff <(skipped build/platform/pixels/pixels_tests) <(skipped wine build-windows/platform/pixels/pixels_tests.exe); then
  echo "Under Wine the kernel tests skipped what the processor has (above)" >&2
  exit 1
fi

echo "== Tests"
ctest --test-dir build --output-on-failure -j "$jobs"
