#!/bin/sh
# Regenerates the reference pictures of the test cartridges from the current
# build. Run it only when a change of picture is intended, and look at the
# new pictures before committing them.
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh
grep -v '^#' tests/roms/screens.txt | while read -r name rom frames options; do
  [ -n "$name" ] || continue
  case "$rom" in *.*) file="$rom" ;; *) file="$rom.bin" ;; esac
  # shellcheck disable=SC2086
  ./build/quillon --headless --no-debugger --frames "$frames" \
    --screenshot "tests/roms/references/$name.png" $options "build/roms/$file" </dev/null
  echo "tests/roms/references/$name.png"
done
