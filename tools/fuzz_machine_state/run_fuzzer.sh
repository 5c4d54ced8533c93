#!/bin/sh
# Builds the 8-bit machines' save-state fuzzer with clang (address and
# undefined-behaviour sanitizers) in build-fuzz/ and runs it for a bounded
# time or number of runs.
#   tools/fuzz_machine_state/run_fuzzer.sh [seconds] [runs]   (default 60 s, no run limit)
set -eu
cd "$(dirname "$0")/../.."
seconds=${1:-60}
runs=${2:--1}
command -v clang++ >/dev/null || { echo "clang++ is needed for the fuzzer" >&2; exit 1; }
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_FUZZ=ON >/dev/null
cmake --build build-fuzz -j 2 --target fuzz_machine_state
corpus="$(pwd)/build-fuzz/corpus-machine-state"
mkdir -p "$corpus"
exec ./build-fuzz/fuzz_machine_state -max_total_time="$seconds" -runs="$runs" -max_len=200000 -rss_limit_mb=4096 "$corpus"
