#!/usr/bin/env bash
# Installs what is missing, builds, starts the X servers the display tests use,
# and runs every test: the ThreadSanitizer build, the picture fuzz runs,
# and last the main CTest run, whose summary ends the output.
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

source scripts/x_servers.sh
trap stop_x_servers EXIT
start_x_servers

echo "== ThreadSanitizer: display, presentation thread and frame loop"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan-suppressions.txt" \
  ctest --test-dir build-tsan -L threads --output-on-failure

echo "== Fuzzing the picture decoder and loader"
bash scripts/fuzz.sh build-fuzz

echo "== Tests"
ctest --test-dir build --output-on-failure -j "$jobs"
