#!/usr/bin/env bash
# Installs what building and running need, builds, and starts the program from
# the repository root, where it finds its pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF >/dev/null
cmake --build build --target kestovaria -j "$(nproc)" >/dev/null
exec build/kestovaria
