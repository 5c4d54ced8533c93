#!/bin/sh
# Installs the Debian packages Quillon needs to build, run and test, when any
# is missing: one apt-get update, then one apt-get install. The desktop tests
# (ctest -L desktop) need an X server of their own (xvfb), xdotool for keys
# and the mouse and ImageMagick's import for screenshots.
set -eu

PACKAGES="cmake make g++ pkg-config \
  libgtest-dev libgmock-dev libbenchmark-dev \
  zlib1g-dev libminizip-dev libpng-dev libsdl2-dev libimgui-dev \
  binutils-m68k-linux-gnu z80asm \
  desktop-file-utils libxml2-utils \
  libx11-dev xvfb xdotool imagemagick"

missing=""
for package in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done

if [ -n "$missing" ]; then
  echo "Installing:$missing"
  if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
  $SUDO apt-get update
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi
