#!/usr/bin/env bash
# Platform figures under a virtual X server: the key test and frame costs
# (platform-bench), then the CPU the simulator uses while it sits at its
# main screen, read from /proc over a span of seconds.
# Usage: bench/idle_cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build=$(realpath "${1:-build}")
span=${2:-10}
source "$(dirname "$0")/../scripts/xvfb.sh"
start_xvfb 1280x1024x24

"$build/bench/platform-bench"

"$build/src/app/sim8085" >/dev/null 2>&1 &
sim_pid=$!
sleep 2  # past the start-up drawing
ticks() { awk '{print $14 + $15}' "/proc/$sim_pid/stat"; }  # user + system time
before=$(ticks)
start=$(date +%s.%N)
sleep "$span"
after=$(ticks)
end=$(date +%s.%N)
awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$start" -v e="$end" \
  'BEGIN { printf "idle CPU:       %.2f%% of one core (%.2f s of CPU in %.1f s at the main screen)\n", 100 * t / hz / (e - s), t / hz, e - s }'
