#!/usr/bin/env bash
# Builds the simulator's web page with Debian's Emscripten into
# build-web/page: static files that any web server can host. With --serve
# it then serves the page on http://127.0.0.1:8085/ for a local try.
# The bench of the browser build, the browser test's step-run page and the
# check of translated run mode (build-web/tests/web) are built beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web_deps.sh
# Emscripten's own tools find their JavaScript packages through this.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web -j"$(nproc)" --target sim8085 sim8085-bench sim8085-step-probe sim8085-engine-check

page=build-web/page
rm -rf "$page"
mkdir -p "$page/samples"
cp src/platform/web/page/index.html src/platform/web/page/manifest.webmanifest \
  build-web/src/app/sim8085.js build-web/src/app/sim8085.wasm "$page/"
# The icon that the installed page shows, drawn by the desktop's own icon
# program, built for this machine.
c++ -std=c++20 -O1 -Isrc packaging/icon.cpp src/platform/font8x8.cpp -lpng -o build-web/sim8085-icon
build-web/sim8085-icon "$page/icon.svg" "$page/icon.png"
# Whatever sample programs there are go beside the page, with a list that
# the page reads on a first visit.
shopt -s nullglob
: >"$page/samples/list.txt"
for f in samples/*.COD; do
  cp "$f" "$page/samples/"
  basename "$f" >>"$page/samples/list.txt"
done
# The service worker's cache is named for everything it keeps, so that a
# new build replaces the kept copy whole.
version=$(cd "$page" && find . -type f | sort | xargs cat | sha256sum | cut -c1-16)
sed "s/@VERSION@/$version/" src/platform/web/page/sw.js >"$page/sw.js"

if [ "${1:-}" = --serve ]; then
  echo "Serving the simulator on http://127.0.0.1:8085/ (Ctrl-C ends)"
  exec python3 -m http.server 8085 --bind 127.0.0.1 --directory "$page"
fi
