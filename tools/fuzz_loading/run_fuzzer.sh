#!/bin/sh
# Builds the image-loading fuzzer with clang (address and undefined-behaviour
# sanitizers) in build-fuzz/ and runs it for a bounded time.
#   tools/fuzz_loading/run_fuzzer.sh [seconds]   (default 60)
set -eu
cd "$(dirname "$0")/../.."
seconds=${1:-60}
command -v clang++ >/dev/null || { echo "clang++ is needed for the fuzzer" >&2; exit 1; }
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzz_loading
# The target works in a directory of its own, so every path here is absolute.
corpus="$(pwd)/build-fuzz/corpus"
mkdir -p "$corpus"
exec ./build-fuzz/fuzz_loading -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=4096 \
  "$corpus" "$(pwd)/tools/fuzz_loading/seeds"
