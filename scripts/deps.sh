#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; skips what is there.
set -euo pipefail
pkgs=(cmake g++ clang libclang-rt-14-dev make pkg-config libsdl2-dev libpng-dev
      libgtest-dev googletest libz80ex-dev xvfb xdotool x11-utils imagemagick
      desktop-file-utils srecord libcli11-dev nlohmann-json3-dev
      libtomlplusplus-dev man-db python3)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
