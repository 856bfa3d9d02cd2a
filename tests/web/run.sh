#!/usr/bin/env bash
# Builds the web page, checks its size, the browser build's translated run mode
# against its interpreter (in Node), and drives the page in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/web.sh
# Every student downloads the page: it must stay within 150 KB gzipped.
size=0
for f in index.html sim8085.js sim8085.wasm; do size=$((size + $(gzip -9c "build-web/page/$f" | wc -c))); done
echo "page: $size bytes gzipped"
if [ "$size" -gt 150000 ]; then
  echo "the page is $size bytes gzipped, more than 150,000" >&2
  exit 1
fi
node --no-experimental-fetch build-web/tests/web/sim8085-engine-check.js
node tests/web/page_test.mjs build-web/page
