#!/usr/bin/env bash
# Builds the web page and prints what it costs while it waits: the share of
# a core that all of Chromium's processes use, pointer over the canvas.
# Usage: bench/web_idle.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web.sh >/dev/null
node bench/web_idle.mjs build-web/page "${1:-10}"
