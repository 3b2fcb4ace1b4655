#!/usr/bin/env bash
# Fuzzes the picture decoder in memory (bmp_fuzz) and the picture loader
# through files (picture_file_fuzz) from a freshly generated seed corpus.
# Usage: scripts/fuzz.sh BUILD_DIR [--runs N]   (BUILD_DIR: a KV_FUZZ=ON clang build)
# By default each target runs for 30 seconds; --runs N runs each for N
# executions instead, however long that takes. Any sanitizer report, crash,
# leak or hang fails the run; the log and the input that caused it are kept in
# BUILD_DIR/bmp-fuzz/TARGET/.
set -euo pipefail
usage="usage: fuzz.sh BUILD_DIR [--runs N]"
build=${1:?$usage}
limit=(-max_total_time=30)
outer_timeout=(timeout --kill-after=10 90)
if (($# == 3)) && [[ "$2" == --runs && "$3" =~ ^[0-9]+$ ]]; then
  limit=(-runs="$3")
  outer_timeout=()
elif (($# != 1)); then
  echo "$usage" >&2
  exit 2
fi

targets=(bmp_fuzz picture_file_fuzz)
if ! output=$(cmake --build "$build" --target "${targets[@]}" bmp_fuzz_seeds 2>&1); then
  echo "$output"
  exit 1
fi

work="$build/bmp-fuzz"
rm -rf "$work"
mkdir -p "$work/seeds"
"$build/platform/picture/bmp_fuzz_seeds" "$work/seeds"

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
for target in "${targets[@]}"; do
  mkdir -p "$work/$target/corpus"
  # libFuzzer stops itself after its time or run limit; the outer timeout bounds a hang.
  if "${outer_timeout[@]}" "$build/platform/picture/$target" \
    "${limit[@]}" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$work/$target/" "$work/$target/corpus" "$work/seeds" >"$work/$target/fuzz.log" 2>&1; then
    echo "$target: $(grep '^Done' "$work/$target/fuzz.log")"
  else
    tail -n 80 "$work/$target/fuzz.log"
    echo "fuzzing $target found a fault; the log and the input are in $work/$target/"
    exit 1
  fi
done
