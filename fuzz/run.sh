#!/usr/bin/env bash
# Fuzzes the program-file reader for a bounded time from a fresh seed
# corpus; any crash, sanitizer report or broken promise fails the run.
set -euo pipefail
build=${1:?usage: fuzz/run.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
seconds=60

corpus="$build/corpus"
rm -rf "$corpus"
mkdir -p "$corpus"
"$build/cod_seeds" "$corpus"
# The fuzzer's progress goes to a log; only a failure shows it.
log="$build/fuzz.log"
if ! "$build/cod_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 -dict="$here/cod.dict" \
  -artifact_prefix="$build/" -print_final_stats=1 "$corpus" >"$log" 2>&1; then
  tail -n 60 "$log"
  echo "fuzz: the reader failed; the log is $log" >&2
  exit 1
fi
echo "fuzz: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') inputs read in ${seconds} s, no fault"
