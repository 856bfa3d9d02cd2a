#!/usr/bin/env bash
# The desktop window on a virtual screen of the size given (WxH), started
# alone and with --bench: it opens at the largest scale that fits, a whole
# number from 2 up with every picture pixel a square block, below 2 the
# picture blended from the shares each window pixel covers; F8, with the
# window at the screen's right edge, keeps it on the screen, at the largest
# scale that fits with the bench (or, hiding it, at the scale it had).
# Arguments: the screen, the simulator, then per start the window's size
# expected as "alone bench alone-after-F8 bench-after-F8".
set -euo pipefail
screen=$1 sim=$(realpath "$2")
expected=($3 $4 $5 $6)
golden=$(realpath "$(dirname "$0")/../golden/app_start_screen.png")

source "$(dirname "$0")/../../scripts/xvfb.sh"

fail() {
  echo "FAIL: $screen: $*" >&2
  [ -s "$work/sim.err" ] && sed 's/^/  sim8085: /' "$work/sim.err" >&2
  exit 1
}

start_xvfb "${screen}x24" || fail "no virtual X server"
screen_w=${screen%x*} screen_h=${screen#*x}

# X Y WIDTH HEIGHT of the window once it has stopped changing.
settled_geometry() {
  local before="" now
  for _ in $(seq 100); do
    now=$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' ')
    [ "$now" = "$before" ] && break
    before=$now
    sleep 0.2
  done
  eval "$now"
}

# Waits until the title strip at the window's top shows: not black.
await_picture() {
  local colour
  for _ in $(seq 150); do
    colour=$(import -window root -crop "1x1+$((X + WIDTH / 4))+$((Y + 4))" -depth 8 txt:- 2>/dev/null |
      grep -o '#[0-9A-F]\{6\}' | head -n1 || true)
    [ -n "$colour" ] && [ "$colour" != "#000000" ] && return 0
    sleep 0.1
  done
  fail "the window showed no picture within 15 s"
}

# The window as the root window shows it.
window_shot() {
  import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$work/$1.png"
}

# At a whole scale every picture pixel is a square block of one colour:
# sampling the shot down to the picture and up again gives it back exactly.
check_blocks() {
  local shot=$1 picture_w=$2 scale=$3 differing
  differing=$(convert "$work/$shot.png" -sample "${picture_w}x480!" -sample "$((picture_w * scale))x$((480 * scale))!" \
    "$work/$shot.png" -metric AE -compare -format "%[distortion]" info: 2>&1 || true)
  echo "$shot: ${WIDTH}x${HEIGHT} at ${scale}x, $differing pixels unlike square blocks"
  [ "${differing%%.*}" = 0 ] || fail "$shot: the picture at ${scale}x is smoothed or uneven"
}

# Below 2 the start screen is the start picture with each window pixel the
# average of the picture pixels it covers (the picture scaled up by 8 with
# no smoothing, then down with a box filter), not the nearest one: checked
# on the window's upper left, away from the clock and the pointer.
check_blended() {
  local shot=$1 region="$((WIDTH * 3 / 4))x$((HEIGHT * 3 / 4))+0+0" averaged nearest
  convert "$golden" -sample 800% -filter Box -resize "${WIDTH}x${HEIGHT}!" "$work/averaged.png"
  convert "$golden" -sample "${WIDTH}x${HEIGHT}!" "$work/nearest.png"
  # A loaded machine may still be drawing the start screen: shot again.
  for _ in $(seq 25); do
    averaged=$(compare -metric AE -fuzz 3% "$work/$shot.png[$region]" "$work/averaged.png[$region]" null: 2>&1 || true)
    [ "${averaged%%.*}" = 0 ] && break
    sleep 0.2
    window_shot "$shot"
  done
  nearest=$(compare -metric AE -fuzz 3% "$work/$shot.png[$region]" "$work/nearest.png[$region]" null: 2>&1 || true)
  echo "$shot: ${WIDTH}x${HEIGHT}, pixels unlike the averaged picture $averaged, unlike the nearest pixels $nearest"
  [ "${averaged%%.*}" = 0 ] || fail "$shot: the blended picture is not the averaged start picture"
  [ "${nearest%%.*}" -gt 0 ] || fail "$shot: the picture is not blended"
}

check_size() {
  [ "${WIDTH}x${HEIGHT}" = "$2" ] || fail "$1: the window is ${WIDTH}x${HEIGHT}, not $2"
  [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "$screen_w" ] && [ $((Y + HEIGHT)) -le "$screen_h" ] ||
    fail "$1: the window at ${X},${Y} ${WIDTH}x${HEIGHT} is not inside the screen $screen"
}

shots=()
for start in alone bench; do
  args=()
  [ "$start" = bench ] && args=(--bench)
  (cd "$work" && exec "$sim" "${args[@]}") >"$work/sim.out" 2>"$work/sim.err" &
  sim_pid=$!
  window=""
  for _ in $(seq 300); do
    window=$(xdotool search --name "8085 Microprocessor Simulator" 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    kill -0 "$sim_pid" 2>/dev/null || fail "$start: the simulator ended before its window opened"
    sleep 0.1
  done
  [ -n "$window" ] || fail "$start: no simulator window appeared in 30 s"
  settled_geometry
  await_picture
  check_size "$start" "${expected[$([ $start = alone ] && echo 0 || echo 1)]}"
  picture_w=640
  [ "$start" = bench ] && picture_w=960
  # The pointer off the part of the window compared.
  xdotool mousemove $((X + WIDTH - 2)) $((Y + HEIGHT - 2))
  sleep 0.5
  window_shot "$screen-$start"
  shots+=("$work/$screen-$start.png")
  if [ $((WIDTH % picture_w)) = 0 ]; then
    check_blocks "$screen-$start" "$picture_w" $((WIDTH / picture_w))
  elif [ "$start" = alone ]; then
    check_blended "$screen-$start"
  fi

  # At the screen's right edge, where a wider window would cross it.
  # A loaded server takes its time to move and resize: both are waited for.
  xdotool windowmove "$window" $((screen_w - WIDTH)) "$Y"
  for _ in $(seq 100); do
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ $((X + WIDTH)) = "$screen_w" ] && break
    sleep 0.1
  done
  [ $((X + WIDTH)) = "$screen_w" ] || fail "$start: the window could not be moved to the right edge"
  before_x=$X before_w=$WIDTH
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  xdotool key F8
  after=${expected[$([ $start = alone ] && echo 2 || echo 3)]}
  for _ in $(seq 100); do
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "${WIDTH}x${HEIGHT}" = "$after" ] && [ "$X" -ge 0 ] && [ $((X + WIDTH)) -le "$screen_w" ] && break
    sleep 0.1
  done
  settled_geometry
  check_size "$start, after F8" "$after"
  if [ "$WIDTH" -gt "$before_w" ]; then
    [ "$X" -lt "$before_x" ] || fail "growing by the bench, the window did not move left"
  elif [ "$start" = bench ]; then
    [ "$X" = "$before_x" ] || fail "shrinking, the window moved from $before_x to $X"
  fi
  echo "$start: started ${expected[$([ $start = alone ] && echo 0 || echo 1)]};" \
    "after F8 at ${X},${Y} ${WIDTH}x${HEIGHT}"
  kill "$sim_pid"
  wait "$sim_pid" 2>/dev/null || true
  sim_pid=""
done
# The shots stay for a look when SHOTS names a folder.
[ -z "${SHOTS:-}" ] || cp "${shots[@]}" "$SHOTS"/
echo "PASS: $screen"
