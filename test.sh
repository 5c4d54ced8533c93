#!/bin/sh
# Sets up what is missing, builds, and runs the whole test suite through ctest.
set -eu
cd "$(dirname "$0")"
./scripts/setup.sh
./scripts/build.sh
jobs=$(nproc 2>/dev/null || echo 2)
cd build
ctest --output-on-failure -j "$jobs" "$@"
