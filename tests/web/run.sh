#!/usr/bin/env bash
# Builds the web page and drives it in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/web.sh
node tests/web/page_test.mjs build-web/page
