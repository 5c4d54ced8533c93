#!/bin/sh
# Sets up what is missing, builds, and starts Quillon: ./run.sh [options] [ROM]
set -eu
cd "$(dirname "$0")"
./scripts/setup.sh
./scripts/build.sh
exec ./build/quillon "$@"
