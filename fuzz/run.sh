#!/usr/bin/env bash
# Fuzzes the program-file reader and the assembler, each for a bounded time
# from a fresh seed corpus; any crash, sanitizer report or broken promise
# fails the run.
set -euo pipefail
build=${1:?usage: fuzz/run.sh BUILD_DIR}
bin=$build/fuzz  # where the build puts this folder's programs
here=$(cd "$(dirname "$0")" && pwd)
seconds=30  # each, so the two take the minute the reader alone took

# fuzz NAME SEED_COMMAND...: the seed command fills the corpus folder given last.
fuzz() {
  local name=$1
  shift
  local corpus="$build/corpus_$name" log="$build/fuzz_$name.log"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  "$@" "$corpus"
  # The fuzzer's progress goes to a log; only a failure shows it.
  if ! "$bin/${name}_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 -dict="$here/$name.dict" \
    -artifact_prefix="$build/${name}_" -print_final_stats=1 "$corpus" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz: $name failed; the log is $log" >&2
    exit 1
  fi
  echo "fuzz: $name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') inputs in ${seconds} s, no fault"
}

fuzz cod "$bin/cod_seeds"
fuzz asm cp -r "$here/asm_seeds/."
