#!/usr/bin/env bash
# Platform figures under a virtual X server: the key test and frame costs
# (platform-bench), then the CPU the simulator uses while it sits at its
# main screen, read from /proc over a span of seconds.
# Usage: bench/idle_cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build=$(realpath "${1:-build}")
span=${2:-10}
work=$(mktemp -d)
xvfb_pid="" sim_pid=""
cleanup() {
  # The simulator first, and wait for it: it must not outlive its display.
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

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
