#!/usr/bin/env bash
# Configures the project afresh with --graphviz and fails when the link
# graph holds a cycle (a library that needs one that needs it back), when
# the graph shows none of the expected libraries (the drawing went wrong),
# or when a file of src/ includes a header of a room its library does not
# link (rooms_test.py).
set -euo pipefail
cmake=${1:?usage: link_graph_test.sh CMAKE SOURCE_DIR SCRATCH_DIR}
source=${2:?}
scratch=${3:?}
rm -rf "$scratch"
"$cmake" -S "$source" -B "$scratch" --graphviz="$scratch/targets.dot" >/dev/null

# Each edge line ends with a comment naming its two ends: // from -> to
edges=$(sed -n 's|.*// \(.*\) -> \(.*\)$|\1 \2|p' "$scratch/targets.dot" | sort -u)
for lib in app keypad sheets sheets_files core_panel core ui asm; do
  grep -q "^$lib " <<<"$edges" || { echo "no link line from $lib in the graph" >&2; exit 1; }
done
if ! order=$(tsort <<<"$edges" 2>"$scratch/tsort.err"); then
  echo "the link graph has a cycle:" >&2
  cat "$scratch/tsort.err" >&2
  exit 1
fi
echo "no cycle among $(wc -l <<<"$order") targets"
python3 "$(dirname "$0")/rooms_test.py" "$source" "$scratch"
