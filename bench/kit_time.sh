#!/usr/bin/env bash
# Builds the web page and prints how long a delay loop of 1.5 million
# T-states takes in the kit's mode: in kit time at 3.072 MHz (about 0.49 s
# on an 8085) and at full speed.
# Usage: bench/kit_time.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web.sh >/dev/null
node bench/kit_time.mjs build-web/page "${1:-5}"
