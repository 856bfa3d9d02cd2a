#!/usr/bin/env bash
# Installs the build into a fresh prefix and reads each installed manual
# page with man -l, as a user's man would show it: it must render without
# a warning, begin with its own name, and name every option that the
# installed tool's --help lists.
#
#   man_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/usr
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for page in sim8085 sim8085-run sim8085-asm sim8085-grade; do
  file=$prefix/share/man/man1/$page.1
  [ -f "$file" ] || fail "$page.1 is not installed in share/man/man1"
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" >"$work/$page.txt" 2>"$work/$page.err" ||
    fail "man -l $page.1 failed: $(cat "$work/$page.err")"
  [ -s "$work/$page.err" ] && fail "man -l $page.1 warns: $(cat "$work/$page.err")"
  # man joins hyphenated words at line ends only for display: undo the soft
  # breaks before looking for names in the text.
  text=$(sed -e 's/‐$//' "$work/$page.txt" | tr -s ' \n' ' ')
  grep -q "NAME $page - " <<<"$text" || fail "$page.1 does not begin with its name"
  if [ "$page" != sim8085 ]; then
    "$prefix/bin/$page" --help >"$work/$page.help"
    for option in $(grep -o -- '--[a-z][a-z-]*\|^ *-[a-z]\b' "$work/$page.help" | tr -d ' ' | sort -u); do
      grep -q -- "$option" <<<"$text" || fail "$page.1 does not name $option, which --help lists"
    done
  fi
done
echo "manual pages: ok"
