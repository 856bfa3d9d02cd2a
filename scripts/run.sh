#!/usr/bin/env bash
# Builds the simulator and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target sim8085 -j"$(nproc)"
exec ./build/sim8085
