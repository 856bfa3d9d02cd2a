#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; skips what is there.
set -euo pipefail
source "$(dirname "$0")/packages.sh"
pkgs=(cmake g++ clang libclang-rt-14-dev make pkg-config libsdl2-dev libpng-dev
      libgtest-dev googletest libz80ex-dev xvfb xdotool x11-utils imagemagick
      desktop-file-utils srecord libcli11-dev nlohmann-json3-dev
      libtomlplusplus-dev man-db python3 libxml2-utils)
mapfile -t missing < <(missing_packages "${pkgs[@]}")
install_packages "${missing[@]}"
