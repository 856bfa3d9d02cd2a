#!/usr/bin/env bash
# Compares the runner's speed on workload (a) with sim8085-bench's figure
# for the same workload, both from a Release build. Prints both figures and
# the runner's share of the bench's speed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
runs=3

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target sim8085-bench sim8085-run -j"$(nproc)" >/dev/null
file="$build/workload_a.cod"
c++ -std=c++20 -O2 -Itests bench/runner_workload.cpp -o "$build/runner_workload"
"$build/runner_workload" "$file"

bench_best=0
for _ in $(seq "$runs"); do
  mips=$("$build/bench/sim8085-bench" | sed -n 's/^workload=a .*mips=\([0-9.]*\).*/\1/p')
  bench_best=$(awk -v a="$mips" -v b="$bench_best" 'BEGIN { print (a > b) ? a : b }')
done

runner_best=0
for _ in $(seq "$runs"); do
  start=$(date +%s.%N)
  report=$("$build/src/app/sim8085-run" --max-steps 1000000000 "$file")
  end=$(date +%s.%N)
  count=$(sed -n 's/^instructions //p' <<<"$report")
  mips=$(awk -v n="$count" -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", n / (e - s) / 1e6 }')
  runner_best=$(awk -v a="$mips" -v b="$runner_best" 'BEGIN { print (a > b) ? a : b }')
done

echo "bench  workload=a mips=$bench_best"
echo "runner workload=a instructions=$count mips=$runner_best (whole process, file read included)"
awk -v r="$runner_best" -v b="$bench_best" 'BEGIN { printf "runner/bench=%.3f\n", r / b }'
