#!/usr/bin/env bash
# Installs what the browser build and its tests need: Debian's Emscripten
# and Chromium, a C++ compiler and libpng for the page's icon, and
# playwright-core from npm for the tests (no browser
# download: the tests drive Debian's Chromium). Skips what is there.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
mapfile -t missing < <(missing_packages emscripten chromium nodejs python3 g++ libpng-dev)
# Debian's nodejs leaves npm out; a nodejs from elsewhere may bring its own.
command -v npm >/dev/null || missing+=(npm)
install_packages "${missing[@]}"
if [ ! -d tests/web/node_modules/playwright-core ]; then
  (cd tests/web && npm ci --no-audit --no-fund --silent)
fi
