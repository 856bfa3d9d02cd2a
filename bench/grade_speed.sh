#!/usr/bin/env bash
# Grades a made-up class of 300 submissions (SUBMISSIONS=3000 for a large
# one) against an exercise of 10 cases with a Release build of
# sim8085-grade, on every core and on one, and prints the wall time of each
# (best of a few runs, the process start, the reading and assembling, and
# the reports included).
#
# The class is what a real one hands in: most sort correctly (as sources
# and as listings), some sort into the wrong order or into the wrong place,
# some never halt (each of their cases runs to the step limit), some do not
# assemble. Then a class of ten times as many against ten random cases
# that a reference program judges.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
runs=3
submissions=${SUBMISSIONS:-300}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target sim8085-grade sim8085-asm -j"$(nproc)" >/dev/null
grade="$build/src/app/sim8085-grade"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Bubble sort of the ten bytes at 3000H; $1 is the jump that keeps a pair.
sort_source() {
  cat <<EOF
        MVI B,09H
PASS:   LXI H,3000H
        MVI C,09H
PAIR:   MOV A,M
        INX H
        CMP M
        $1 NEXT
        MOV D,M
        MOV M,A
        DCX H
        MOV M,D
        INX H
NEXT:   DCR C
        JNZ PAIR
        DCR B
        JNZ PASS
        $2
EOF
}

mkdir "$work/class" "$work/large"
sort_source JC HLT >"$work/right.asm"
"$build/src/app/sim8085-asm" "$work/right.asm" -o "$work/RIGHT.COD"
for i in $(seq -w 1 $((submissions * 10))); do
  case $((10#$i % 10)) in
    0) sort_source JNC HLT >"$work/large/s$i.asm" ;;
    1) sort_source JC "JMP PASS" >"$work/large/s$i.asm" ;;
    2) sort_source JC "MOV A,Q" >"$work/large/s$i.asm" ;;
    3 | 4 | 5) cp "$work/RIGHT.COD" "$work/large/S$i.COD" ;;
    *) cp "$work/right.asm" "$work/large/s$i.asm" ;;
  esac
done
for i in $(seq -w 1 "$submissions"); do
  case $((10#$i % 10)) in
    0) sort_source JNC HLT >"$work/class/s$i.asm" ;;          # sorts into descending order
    1) sort_source JC "JMP PASS" >"$work/class/s$i.asm" ;;    # never halts
    2) sort_source JC "MOV A,Q" >"$work/class/s$i.asm" ;;     # does not assemble
    3 | 4 | 5) cp "$work/RIGHT.COD" "$work/class/S$i.COD" ;;
    *) cp "$work/right.asm" "$work/class/s$i.asm" ;;
  esac
done

{
  echo 'name = "Sort ten bytes"'
  for k in $(seq 0 9); do
    bytes=$(for b in $(seq 0 9); do printf '%02X ' $(((b * 37 + k * 11) % 256)); done)
    sorted=$(tr ' ' '\n' <<<"$bytes" | grep . | sort | tr '\n' ' ')
    printf '[[case]]\nname = "list %d"\ndata = { 3000 = "%s" }\nexpect = { 3000 = "%s" }\n' \
      "$k" "${bytes% }" "${sorted% }"
  done
} >"$work/sort.toml"

{
  echo 'name = "Sort ten random bytes"'
  echo 'reference = "right.asm"'
  printf '[[random]]\ncount = 10\nseed = 8085\ndata = { 3000 = "%s" }\ncompare = ["3000-3009"]\n' \
    "$(printf '00-FF %.0s' $(seq 10) | sed 's/ $//')"
} >"$work/random.toml"

# best EXERCISE CLASS [OPTION...]
best() {
  local exercise=$1 class=$2 best=999
  shift 2
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s.%N)
    "$grade" "$@" "$work/$exercise" "$work/$class" --csv "$work/grades.csv" --json "$work/grades.json" \
      --junit "$work/grades.xml" >/dev/null
    end=$(date +%s.%N)
    best=$(awk -v a="$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')" -v b="$best" \
      'BEGIN { print (a < b) ? a : b }')
  done
  echo "$best"
}

all=$(best sort.toml class)
one=$(best sort.toml class --jobs 1)
large=$(best random.toml large)
printf 'grade submissions=%d cases=10 jobs=%d seconds=%.3f\n' "$submissions" "$(nproc)" "$all"
printf 'grade submissions=%d cases=10 jobs=1 seconds=%.3f\n' "$submissions" "$one"
awk -v a="$all" -v o="$one" 'BEGIN { printf "speed-up=%.1f\n", o / a }'
printf 'grade submissions=%d random_cases=10 jobs=%d seconds=%.3f\n' $((submissions * 10)) "$(nproc)" "$large"

# The autograder's folder of results for a very large class: one small
# submission copied 100,000 times, one results file each.
big=100000
mkdir "$work/big"
source_text=$(printf ' MVI A,1\n HLT\n')
for i in $(seq -w 1 "$big"); do printf '%s\n' "$source_text" >"$work/big/s$i.asm"; done
printf '[[case]]\nname = "one"\nexpect_registers = { A = "01" }\n' >"$work/one.toml"
start=$(date +%s.%N)
"$grade" "$work/one.toml" "$work/big" --gradescope "$work/results/" >/dev/null
end=$(date +%s.%N)
printf 'gradescope submissions=%d files=%d seconds=%.3f\n' "$big" "$(ls "$work/results" | wc -l)" \
  "$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')"
