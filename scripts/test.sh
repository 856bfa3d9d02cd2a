#!/usr/bin/env bash
# Builds everything and runs every test: a plain build, the browser build
# driven in headless Chromium, the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a bounded fuzz run of the program-file
# reader and of the assembler.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

bash tests/web/run.sh

CXX=clang++ CC=clang cmake -S . -B build-fuzz -DSIM_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$jobs" --target cod_fuzz asm_fuzz cod_seeds
bash fuzz/run.sh build-fuzz

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSIM_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE desktop

