#!/usr/bin/env bash
# Every folder lists its sources by name, so a new file that nobody added to
# a list would silently go unbuilt. Configures the project afresh and fails
# for any .cpp under src/ or tests/ that no target of this build compiles.
set -euo pipefail
cmake=${1:?usage: sources_listed_test.sh CMAKE SOURCE_DIR SCRATCH_DIR}
source=$(cd "${2:?}" && pwd)
scratch=${3:?}
rm -rf "$scratch"
"$cmake" -S "$source" -B "$scratch" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null

# Built only by the browser build: its backend, the page's requests and the
# browser's test programs.
browser_only="^src/platform/web/web_backend.cpp$|^src/app/web_page.cpp$|^tests/web/"
compiled=$(sed -n 's|^ *"file": "'"$source"'/\(.*\)",\{0,1\}$|\1|p' "$scratch/compile_commands.json" | sort -u)
missing=0
while read -r file; do
  grep -Eq "$browser_only" <<<"$file" && continue
  grep -qxF "$file" <<<"$compiled" || { echo "not in any target: $file" >&2; missing=1; }
done < <(cd "$source" && find src tests -name '*.cpp' | sort)
exit $missing
