#!/usr/bin/env bash
# Builds the simulator (and its command-line tools) and starts it in the
# folder programs/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target sim8085 sim8085-run sim8085-asm -j"$(nproc)"
# The simulator keeps its program files in the folder it starts in:
# programs/ here, made on the first start with the samples copied in where
# no file of that name (in any letter case) is yet.
mkdir -p programs
for sample in samples/*.COD; do
  name=$(basename "$sample")
  ls -A programs | grep -qixF -- "$name" || cp -- "$sample" "programs/$name"
done
cd programs
exec ../build/src/app/sim8085
