#!/bin/sh
# Builds the save-state fuzzer with clang (address and undefined-behaviour
# sanitizers) in build-fuzz/ and runs it for a bounded time or number of runs.
#   tools/fuzz_save_state/run_fuzzer.sh [seconds] [runs]   (default 60 s, no run limit)
set -eu
cd "$(dirname "$0")/../.."
seconds=${1:-60}
runs=${2:--1}
command -v clang++ >/dev/null || { echo "clang++ is needed for the fuzzer" >&2; exit 1; }
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzz_save_state
# The target works in a directory of its own, so every path here is absolute.
corpus="$(pwd)/build-fuzz/corpus-save-state"
mkdir -p "$corpus"
exec ./build-fuzz/fuzz_save_state -max_total_time="$seconds" -runs="$runs" -max_len=150000 -rss_limit_mb=4096 \
  "$corpus" "$(pwd)/tools/fuzz_save_state/seeds"
