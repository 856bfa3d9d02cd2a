#!/usr/bin/env bash
# Builds the simulator (and its command-line tools) and starts the simulator.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target sim8085 sim8085-run sim8085-asm -j"$(nproc)"
exec ./build/src/app/sim8085
