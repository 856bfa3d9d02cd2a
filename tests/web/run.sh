#!/usr/bin/env bash
# Builds the web page, checks the browser build's translated run mode
# against its interpreter (in Node), and drives the page in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/web.sh
node --no-experimental-fetch build-web/tests/web/sim8085-engine-check.js
node tests/web/page_test.mjs build-web/page
