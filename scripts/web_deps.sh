#!/usr/bin/env bash
# Installs what the browser build and its tests need: Debian's Emscripten
# and Chromium, and playwright-core from npm for the tests (no browser
# download: the tests drive Debian's Chromium). Skips what is there.
set -euo pipefail
cd "$(dirname "$0")/.."
pkgs=(emscripten chromium nodejs python3)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Debian's nodejs leaves npm out; a nodejs from elsewhere may bring its own.
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ ! -d tests/web/node_modules/playwright-core ]; then
  (cd tests/web && npm ci --no-audit --no-fund --silent)
fi
