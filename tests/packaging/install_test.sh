#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what lands where; then
# starts the installed launcher, with a stand-in for the simulator, the way
# a new user's desktop would, and again once the user has files of their own.
#
#   install_test.sh BUILD_DIR SOURCE_DIR PROGRAM...
set -euo pipefail
build=$1 source=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/usr
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for program in "$@" sim8085-launcher; do
  [ -z "$program" ] && continue
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed as a program"
done
for file in share/applications/sim8085.desktop share/icons/hicolor/scalable/apps/sim8085.svg \
            share/icons/hicolor/64x64/apps/sim8085.png share/doc/sim8085/LICENSE; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
for sample in "$source"/samples/*.COD; do
  [ -f "$sample" ] || continue
  cmp -s "$sample" "$prefix/share/sim8085/samples/$(basename "$sample")" || fail "sample $(basename "$sample") not installed"
done

desktop-file-validate "$prefix/share/applications/sim8085.desktop" || fail "the desktop entry does not validate"
grep -qx 'Exec=sim8085-launcher' "$prefix/share/applications/sim8085.desktop" || fail "the entry does not start the launcher"
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/sim8085.svg" || fail "the SVG icon holds no picture"
# PNG signature, then the IHDR's width and height.
header=$(od -An -tx1 -N24 "$prefix/share/icons/hicolor/64x64/apps/sim8085.png" | tr -d ' \n')
[ "$header" = "89504e470d0a1a0a0000000d4948445200000040""00000040" ] || fail "the PNG icon is not a 64x64 PNG: $header"

# The launcher, started through a link as from a menu, in a fresh home,
# with two stand-ins in place of the installed samples.
samples=$prefix/share/sim8085/samples
rm -rf "$samples"
mkdir -p "$samples"
printf 'addition\r\n' > "$samples/ADDITION.COD"
printf 'block move\r\n' > "$samples/BLOCK.COD"
cat > "$prefix/bin/sim8085" <<STUB
#!/bin/sh
pwd >> "$work/started"
STUB
export HOME=$work/home
mkdir -p "$work/menu"
ln -s "$prefix/bin/sim8085-launcher" "$work/menu/launch"
"$work/menu/launch"
folder=$HOME/8085-programs
[ "$(cat "$work/started")" = "$folder" ] || fail "the simulator did not start in $folder: $(cat "$work/started")"
for sample in ADDITION.COD BLOCK.COD; do
  cmp -s "$samples/$sample" "$folder/$sample" || fail "$sample was not copied into the new folder"
done

# The user's own files stay as they are, whatever the case of their names.
printf 'mine\r\n' > "$folder/ADDITION.COD"
mv "$folder/BLOCK.COD" "$folder/block.cod"
"$prefix/bin/sim8085-launcher"
[ "$(printf 'mine\r\n')" = "$(cat "$folder/ADDITION.COD")" ] || fail "a sample overwrote the user's file"
[ "$(ls "$folder")" = "$(printf 'ADDITION.COD\nblock.cod')" ] || fail "the folder holds $(ls "$folder" | tr '\n' ' ')"
[ "$(wc -l < "$work/started")" -eq 2 ] || fail "the second start did not reach the simulator"
echo "install layout and launcher ok"
