#!/usr/bin/env bash
# Builds the desktop bench (GCC, Release) and the browser build, then prints
# the run-mode speed of both in one run, and the size of the page.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-rel -j"$(nproc)" --target sim8085-bench >/dev/null
bash scripts/web.sh >/dev/null
DESKTOP_BENCH=build-rel/bench/sim8085-bench node bench/web_bench.mjs build-web | tee build-web/speed.txt
# Each workload in Chromium against the desktop, from the lines above.
awk '/^host=/ { host = $1 } /^workload=/ { split($1, w, "="); split($4, m, "="); speed[host, w[2]] = m[2]; names[w[2]] }
     END { for (n in names) if (speed["host=desktop", n]) printf "ratio %s chromium/desktop=%.2f\n", n, speed["host=chromium", n] / speed["host=desktop", n] }' build-web/speed.txt | sort
for f in index.html sim8085.js sim8085.wasm; do gzip -9c "build-web/page/$f" | wc -c; done |
  awk '{ total += $1 } END { printf "page bytes_gzip=%d (html, js and wasm)\n", total }'
