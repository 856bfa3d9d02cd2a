#!/usr/bin/env bash
# Starts the desktop simulator on a virtual X server of its own and works it
# as a user would. Checks, by the first argument:
#   click  - in a resized window, holding the mouse on the exit button
#            shows it pressed, and releasing it there ends the program;
#   close  - with nothing to lose, closing the window ends the program
#            with exit status 1;
#   alt_x  - Alt-X typed in the window ends it with exit status 1;
#   no_display - without a display (none set, one with no server, or a
#            driver named that cannot start) the mouse driver reports no
#            mouse, so the program says so and ends with exit status 1;
#   program - quick clicks (press and release at once, as a touchpad tap
#            gives) build MVI A,05H and HLT; F9 runs it: "Program Executed"
#            appears and the register panel shows what the scripted run of
#            the same clicks shows (tests/golden/app_after_f9.png);
#   files  - the same program saved with F2 under a typed name is, byte for
#            byte, the listing Save must write; File > New by quick clicks,
#            F3 opens it again and F9 runs it as before;
#   bench  - F8 shows the lab bench: the window grows by its width; a quick
#            click on an instruction the bench lists sets a breakpoint
#            there, and F9 stops before it in a box of its own;
#   ask_alt_x, ask_minus, ask_exit, ask_close - the same program, not
#            saved: Alt-X (or "-", a quick click on the exit button, or the
#            window manager's request to close the window) asks first;
#            Escape cancels, leaving the screen and the program as they
#            were; asked again, N discards and the program ends (status 1,
#            1, 0, 1);
#   saved_alt_x, saved_minus, saved_exit, saved_close - the program saved
#            with F2 first: the same command ends the program at once, with
#            no box;
#   close_running - a program that loops for ever, not saved, is running
#            when the window is asked to close: the run stops and the same
#            question is asked; N ends the program with exit status 1;
#   sigterm - with the program not saved, SIGTERM ends the simulator at
#            once, killed by the signal, with no box;
#   kit    - sim8085 --kit shows the kit beside the screen; with ECHO
#            (samples/kit, made a listing by the assembler given fourth),
#            switches set by quick clicks light their LEDs as the program
#            reads them, and it waits halted when all are down; with
#            RSTCOUNT (kit/), each RST 7.5 pressed on the Lines page counts
#            one on the digits (its shots are kept in shots/ where the
#            check ran).
set -euo pipefail
check=$1 sim=$(realpath "$2") close_window=$(realpath "$3")

source "$(dirname "$0")/../../scripts/xvfb.sh"

fail() {
  echo "FAIL: $*" >&2
  if [ "$check" = kit ] && [ -n "${DISPLAY:-}" ]; then
    mkdir -p shots
    import -window root shots/kit_failed.png || true
  fi
  [ -s "$work/sim.err" ] && sed 's/^/  sim8085: /' "$work/sim.err" >&2
  exit 1
}

# A display number with no X server behind it.
free_display() {
  local n
  for n in $(seq 90 199); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { echo ":$n"; return; }
  done
  fail "no free display number"
}

if [ "$check" = no_display ]; then
  # Without a display SDL would fall back to a driver that shows nothing;
  # a driver the user names is taken as it is.
  nowhere=$(free_display)
  for case in "no DISPLAY" "DISPLAY=$nowhere, no server there" "SDL_VIDEODRIVER=x11, no DISPLAY"; do
    case $case in
      "no DISPLAY") run=(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER) ;;
      DISPLAY=*) run=(env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY="$nowhere") ;;
      *) run=(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11) ;;
    esac
    status=0
    # A program that found no display must end at once, not run on unseen.
    (cd "$work" && timeout 20 "${run[@]}" "$sim") >"$work/sim.out" 2>"$work/sim.err" || status=$?
    [ "$status" != 124 ] || fail "$case: still running after 20 s"
    [ "$status" = 1 ] || fail "$case: exit status $status, not 1"
    [ "$(cat "$work/sim.out")" = "Mouse driver not loaded." ] || fail "$case: printed '$(cat "$work/sim.out")'"
    grep -q "no display" "$work/sim.err" || fail "$case: no reason given on stderr"
    echo "PASS: $check, $case ($(grep "no display" "$work/sim.err"))"
  done
  exit 0
fi

# The bench (and the kit beside the screen) makes the window half as wide
# again, at the scale it has.
case $check in
  bench | kit) start_xvfb 2200x1200x24 ;;
  *) start_xvfb 1600x1200x24 ;;
esac || fail "no virtual X server"

sim_args=() width=640
if [ "$check" = kit ]; then
  asm=$(realpath "$4")
  "$asm" -o "$work/ECHO.COD" "$(dirname "$0")/../../samples/kit/ECHO.asm" >/dev/null
  "$asm" -o "$work/RSTCOUNT.COD" "$(dirname "$0")/kit/RSTCOUNT.asm" >/dev/null
  sim_args=(--kit) width=960
fi

start_simulator() {
  (cd "$work" && exec "$sim" "${sim_args[@]}") >"$work/sim.out" 2>"$work/sim.err" &
  sim_pid=$!
}
start_simulator

# The window shows within a fraction of a second; on a loaded machine it has
# once taken over 10 s, so the wait is long and a slow start is reported.
# Under heavy load SDL has, rarely, failed to reach a server that answers
# xdpyinfo; that start is reported and made once more.
window="" waited=0 retried=""
for waited in $(seq 300); do
  window=$(xdotool search --name "8085 Microprocessor Simulator" 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  if ! kill -0 "$sim_pid" 2>/dev/null; then
    wait "$sim_pid" 2>/dev/null || true
    sim_pid=""
    if [ -z "$retried" ] && grep -q "no display" "$work/sim.err" && xdpyinfo >/dev/null 2>&1; then
      echo "the simulator found no display on a live server ($(grep "no display" "$work/sim.err")); starting it once more"
      retried=yes
      start_simulator
    else
      fail "the simulator ended before its window opened"
    fi
  fi
  sleep 0.1
done
[ -n "$window" ] || fail "no simulator window appeared in 30 s"
[ "$waited" -le 20 ] || echo "slow start: the window appeared after about $((waited / 10)) s"
if [ "$check" = click ]; then
  # Not a multiple of the picture: it must sit centred, and the pointer be
  # mapped back through the same offset.
  xdotool windowsize "$window" 1400 1010
fi
# X Y WIDTH HEIGHT of the window; a resize is waited for, as a loaded
# server takes its time.
for _ in $(seq 100); do
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$check" != click ] || [ "$WIDTH" = 1400 ] && break
  sleep 0.1
done
scale=$((WIDTH / width < HEIGHT / 480 ? WIDTH / width : HEIGHT / 480))
[ "$scale" -ge 1 ] || fail "window only ${WIDTH}x${HEIGHT}"
left=$((X + (WIDTH - width * scale) / 2)) top=$((Y + (HEIGHT - 480 * scale) / 2))

# Root-window position of the centre of screen pixel (x, y).
root_x() { echo $((left + $1 * scale + scale / 2)); }
root_y() { echo $((top + $1 * scale + scale / 2)); }

# The colour of screen pixel (x, y) as the root window shows it, as #RRGGBB.
colour_at() {
  import -window root -crop "1x1+$(root_x "$1")+$(root_y "$2")" -depth 8 txt:- 2>/dev/null |
    grep -o '#[0-9A-F]\{6\}' | head -n1 || true
}

# Waits until screen pixel (x, y) is (is, or isnot, by the third argument)
# the given colour, trying for at most the given tenths of a second.
await_colour() {
  local n colour
  for n in $(seq "$5"); do
    colour=$(colour_at "$1" "$2")
    if [ "$3" = is ]; then [ "$colour" = "$4" ] && return 0; else [ "$colour" != "$4" ] && return 0; fi
    sleep 0.1
  done
  return 1
}

blue="#0000AA"

# A window can be found before it is mapped, and input sent then is lost:
# wait until the Coding Sheet's blue title bar shows on the root window.
await_colour 160 64 is "$blue" 150 || fail "the start screen did not show within 15 s"
sleep 0.5  # the keypads' resting state follows the sheets at once

shot() { import -window root "$work/$1.png"; }

# A quick click on screen pixel (x, y): press and release at once.
tap() {
  xdotool mousemove "$(root_x "$1")" "$(root_y "$2")" click 1
  sleep 0.3
}

# Pixels that differ between two shots within screen rectangle l,t-r,b.
differing() {
  local geometry="$((($4 - $2 + 1) * scale))x$((($5 - $3 + 1) * scale))+$((left + $2 * scale))+$((top + $3 * scale))"
  compare -metric AE "$work/$1.png[$geometry]" "$work/$6.png[$geometry]" null: 2>&1 || true
}

# Shot name, retaken until it differs from shot other within l,t-r,b by
# none (or, by the seventh argument, some) pixels, for at most 10 s: a
# loaded machine draws late. Sets changed to the last count.
shot_until() {
  for _ in $(seq 50); do
    sleep 0.2
    shot "$1"
    changed=$(differing "$1" "$2" "$3" "$4" "$5" "$6")
    if [ "$7" = none ]; then [ "${changed%%.*}" -eq 0 ] && return; else [ "${changed%%.*}" -gt 0 ] && return; fi
  done
}

# A shot of a screen that has stopped changing within l,t-r,b.
settled_shot() {
  shot "$1"
  for _ in $(seq 50); do
    sleep 0.2
    mv "$work/$1.png" "$work/previous.png"
    shot "$1"
    changed=$(differing "$1" "$2" "$3" "$4" "$5" previous)
    [ "${changed%%.*}" -eq 0 ] && return
  done
}

# Waits up to 10 s for the simulator to end; sets status to its exit status.
await_end() {
  status=running
  for _ in $(seq 100); do
    if ! kill -0 "$sim_pid" 2>/dev/null; then
      status=0
      wait "$sim_pid" || status=$?
      sim_pid=""
      return
    fi
    sleep 0.1
  done
}

# MVI A,05H and HLT by quick clicks on the centres of MVI, A, 0, 5 and HLT.
build_program() {
  for point in "396 107" "530 107" "530 207" "555 227" "436 147"; do
    set -- $point
    tap "$1" "$2"
  done
}

# Where the pointer rests for a command: the keys go to the window under it.
point_for() {
  if [ "$1" = exit ]; then
    xdotool mousemove "$(root_x 630)" "$(root_y 8)"
  else
    xdotool mousemove "$(root_x 320)" "$(root_y 240)"
  fi
}

# One of the commands that drop the program.
give() {
  point_for "$1"
  case $1 in
    alt_x) xdotool key alt+x ;;
    minus) xdotool key minus ;;
    exit) xdotool click 1 ;;
    close) "$close_window" "$window" ;;
  esac
}

case $check in
  click)
    # The exit button covers (624, 1)-(637, 14). The pointer is moved there
    # first, so the shots before and during the press differ by the button
    # alone.
    xdotool mousemove "$(root_x 630)" "$(root_y 8)"
    settled_shot hover 0 0 639 479
    xdotool mousedown 1
    shot_until pressed 624 1 637 14 hover some
    button=$changed
    rest=$(differing hover 0 100 639 400 pressed)
    echo "pixels changed by the press: $button on the button, $rest in the middle of the screen"
    [ "${button%%.*}" -gt 0 ] || fail "the exit button did not change while pressed"
    [ "${rest%%.*}" -eq 0 ] || fail "the press changed the screen away from the button"
    xdotool mouseup 1
    await_end
    [ "$status" != running ] || fail "releasing the exit button did not end the program"
    ;;
  close)
    "$close_window" "$window"
    await_end
    [ "$status" = 1 ] || fail "closing the window gave '$status', not exit status 1"
    ;;
  alt_x)
    # No window manager: the keys go to the window under the pointer.
    xdotool mousemove "$(root_x 320)" "$(root_y 240)"
    sleep 0.2
    xdotool key alt+x
    await_end
    [ "$status" = 1 ] || fail "Alt-X gave '$status', not exit status 1"
    ;;
  ask_* | saved_*)
    build_program
    command=${check#*_}
    expected_status=1
    [ "$command" = exit ] && expected_status=0
    if [ "$check" = "saved_$command" ]; then
      xdotool key F2
      await_colour 320 192 is "$blue" 100 || fail "F2 opened no file dialog within 10 s"
      xdotool type prog
      xdotool key Return
      await_colour 320 215 is "$blue" 100 || fail "no message box followed the save within 10 s"
      xdotool key Escape
      await_colour 320 215 isnot "$blue" 100 || fail "Escape did not close the message box within 10 s"
      give "$command"
      await_end
      [ "$status" = "$expected_status" ] || fail "a saved program: $command gave '$status', not exit status $expected_status"
    else
      point_for "$command"
      # The clock's corner left out: it follows the time.
      settled_shot before 0 0 560 479
      give "$command"
      await_colour 320 215 is "$blue" 100 || fail "$command asked nothing within 10 s"
      kill -0 "$sim_pid" 2>/dev/null || fail "$command ended the program with unsaved work"
      shot asking
      xdotool key Escape
      await_colour 320 215 isnot "$blue" 100 || fail "Escape did not close the question within 10 s"
      shot_until cancelled 0 0 560 479 before none
      echo "pixels changed by asking and cancelling: $changed"
      [ "${changed%%.*}" -eq 0 ] || fail "the screen after cancelling differs from before"
      kill -0 "$sim_pid" 2>/dev/null || fail "cancelling ended the program"
      give "$command"
      await_colour 320 215 is "$blue" 100 || fail "$command asked nothing the second time"
      xdotool key n
      await_end
      [ "$status" = "$expected_status" ] || fail "discarding gave '$status', not exit status $expected_status"
    fi
    ;;
  close_running)
    # MVI A,05H, then JMP 2002H: a jump to itself.
    for point in "396 107" "530 107" "530 207" "555 227" "356 307" "580 207" "530 207" "530 207" "580 207"; do
      set -- $point
      tap "$1" "$2"
    done
    point_for close
    xdotool key F9
    sleep 1
    "$close_window" "$window"
    await_colour 320 215 is "$blue" 100 || fail "closing the window during a run asked nothing within 10 s"
    kill -0 "$sim_pid" 2>/dev/null || fail "closing the window during a run ended the program with unsaved work"
    xdotool key n
    await_end
    [ "$status" = 1 ] || fail "N after closing during a run gave '$status', not exit status 1"
    ;;
  sigterm)
    build_program
    kill -TERM "$sim_pid"
    await_end
    [ "$status" != running ] || fail "SIGTERM did not end the program within 10 s"
    [ "$status" = 143 ] || fail "SIGTERM gave exit status '$status', not 143 (killed by the signal)"
    ;;
  program | files)
    build_program
    if [ "$check" = files ]; then
      # A key typed before the file dialog is up goes to the main loop, so
      # the name waits for the dialog's title strip; where it shows, the
      # desk underneath is never blue.
      xdotool key F2
      await_colour 320 192 is "$blue" 100 || fail "F2 opened no file dialog within 10 s"
      xdotool type prog
      xdotool key Return
      for _ in $(seq 100); do
        [ -f "$work/PROG.COD" ] && break
        sleep 0.1
      done
      [ -f "$work/PROG.COD" ] || fail "no PROG.COD was written"
      # "File Saved Successfully": its title strip, then closed by Escape.
      await_colour 320 215 is "$blue" 100 || fail "no message box followed the save within 10 s"
      xdotool key Escape
      await_colour 320 215 isnot "$blue" 100 || fail "Escape did not close the message box within 10 s"
      expected=$'\r\n Address  Mnemonic     Opcode\r\n\r\n'
      expected+=$'   2000   MVI   A,05H    3E  \r\n   2001                  05  \r\n'
      expected+=$'   2002   HLT            76  \r\n\r\n Cop'
      [ "$(head -c ${#expected} "$work/PROG.COD")" = "$expected" ] || fail "PROG.COD is not the listing of the program"
      [ "$(tail -c +$((${#expected} + 1)) "$work/PROG.COD" | tr -d -c '\r\n')" = "" ] || fail "the notice line has a line end"
      tap 18 23  # File
      tap 45 45  # New
      xdotool key F3
      await_colour 320 192 is "$blue" 100 || fail "F3 opened no file dialog within 10 s"
      xdotool type prog
      xdotool key Return
      await_colour 320 192 isnot "$blue" 100 || fail "the file dialog did not close within 10 s"
    fi
    xdotool key F9
    # Back to 640x480, one sample a screen pixel, to compare with the picture
    # the scripted run of the same clicks draws; the run is waited for until
    # both regions match, for at most 10 s.
    golden=$(dirname "$0")/../golden/app_after_f9.png
    region() { compare -metric AE "$work/screen.png[$1]" "$golden[$1]" null: 2>&1 || true; }
    for _ in $(seq 50); do
      sleep 0.2
      shot executed
      convert "$work/executed.png" -crop "$((640 * scale))x$((480 * scale))+$left+$top" +repage \
        -sample 640x480 "$work/screen.png"
      panel=$(region 201x51+15+424) box=$(region 153x51+340+424)
      [ "${box%%.*}" = 0 ] && [ "${panel%%.*}" = 0 ] && break
    done
    echo "pixels unlike the scripted run: $panel in the register panel, $box in the box"
    [ "${box%%.*}" -eq 0 ] || fail "\"Program Executed\" is not shown as in the scripted run"
    [ "${panel%%.*}" -eq 0 ] || fail "the register panel does not show A 05 as in the scripted run"
    ;;
  bench)
    # MVI A,05H, MVI B,05H and HLT; the B key is right of the A key.
    for point in "396 107" "530 107" "530 207" "555 227" "396 107" "555 107" "530 207" "555 227" "436 147"; do
      set -- $point
      tap "$1" "$2"
    done
    before=$WIDTH
    xdotool mousemove "$(root_x 320)" "$(root_y 240)"
    xdotool key F8
    for _ in $(seq 50); do
      eval "$(xdotool getwindowgeometry --shell "$window")"
      [ "$WIDTH" -gt "$before" ] && break
      sleep 0.1
    done
    [ "$WIDTH" -eq $((before * 3 / 2)) ] || fail "F8 made the window $WIDTH wide, not $((before * 3 / 2))"
    echo "F8: the window grew from $before to $WIDTH pixels wide"
    # The pictures are laid out again, 960 pixels wide in all, and the bench
    # is drawn at its right; its list's second row is 2002 MVI B,05H.
    left=$((X + (WIDTH - 960 * scale) / 2)) top=$((Y + (HEIGHT - 480 * scale) / 2))
    await_colour 700 10 is "$blue" 100 || fail "the bench's title strip did not show within 10 s"
    tap 740 379
    xdotool mousemove "$(root_x 320)" "$(root_y 240)"
    xdotool key F9
    # The breakpoint's box sits where a halted run's does, wider than the
    # box of "Program Executed"; its left end is blue only for the stop.
    await_colour 310 430 is "$blue" 100 || fail "F9 did not stop at the breakpoint within 10 s"
    xdotool key F9
    await_colour 310 430 isnot "$blue" 100 || fail "F9 at the breakpoint did not run on"
    await_colour 400 430 is "$blue" 100 || fail "the run did not end with its box"
    ;;
  kit)
    red="#FF5555" dark="#555555"
    # The kit's page lies right of the screen: its pixel (x, y) is (640 + x, y).
    switch_x() { echo $((640 + 40 + (7 - $1) * 32 + 10)); }
    tap_switch() { tap "$(switch_x "$1")" 40; }
    await_led() { await_colour "$(switch_x "$1")" 112 is "$2" 100 || fail "LED $1 is not $2 after $3"; }
    # Each segment of the rightmost digit lit or not as in the byte given
    # (bit 0 segment a, ... bit 6 segment g).
    digit_shows() {
      local segments=$1 n bit colour want
      for n in $(seq 50); do
        for bit in 0 1 2 3 4 5 6; do
          # The middles of segments a-g in the digit's box.
          set -- 11 1 21 10 21 30 11 39 1 30 1 10 11 20
          shift $((bit * 2))
          colour=$(colour_at $((640 + 258 + $1)) $((164 + $2)))
          want=$dark
          ((segments & (1 << bit))) && want=$red
          [ "$colour" = "$want" ] || continue 2
        done
        return 0
      done
      return 1
    }
    open_program() {
      xdotool mousemove "$(root_x 320)" "$(root_y 240)"
      xdotool key F3
      await_colour 320 192 is "$blue" 100 || fail "F3 opened no file dialog within 10 s"
      xdotool type "$1"
      xdotool key Return
      await_colour 320 192 isnot "$blue" 100 || fail "the file dialog did not close within 10 s"
    }
    await_colour 700 10 is "$blue" 100 || fail "the kit's page did not show within 10 s"
    open_program echo
    tap_switch 0
    tap_switch 7
    xdotool mousemove "$(root_x 320)" "$(root_y 240)"
    xdotool key F9
    await_led 0 "$red" "switches 0 and 7 up and F9"
    await_led 7 "$red" "switches 0 and 7 up and F9"
    await_led 1 "$dark" "switches 0 and 7 up and F9"
    tap_switch 7
    await_led 7 "$dark" "switch 7 down during the run"
    await_led 0 "$red" "switch 7 down during the run"
    shot kit_echo
    tap_switch 0
    # The halted box sits where "Program Executed" does.
    await_colour 400 430 is "$blue" 100 || fail "ECHO did not wait halted with every switch down"
    shot kit_halted
    xdotool mousemove "$(root_x 320)" "$(root_y 240)"
    # ESC ends the wait; the program did reach its HLT, and the box says so.
    xdotool key Escape
    xdotool key Escape
    await_colour 400 430 isnot "$blue" 100 || fail "ESC did not stop the halted program"
    open_program rstcount
    xdotool mousemove "$(root_x 320)" "$(root_y 240)"
    xdotool key F9
    digit_shows $((0x3F)) || fail "RSTCOUNT does not show 0 on its digit"
    presses=0
    for segments in $((0x06)) $((0x5B)) $((0x4F)); do
      tap $((640 + 218)) 13  # Lines
      tap $((640 + 99)) 39   # RST 7.5
      presses=$((presses + 1))
      [ "$presses" = 3 ] && shot kit_lines
      tap $((640 + 218)) 13  # Devices
      digit_shows "$segments" || fail "after $presses presses of RST 7.5 the digit does not show $presses"
    done
    echo "RST 7.5 pressed $presses times: the digit counted 1, 2, 3"
    shot kit_counted
    mkdir -p shots
    cp "$work"/kit_*.png shots/
    ;;
  *)
    fail "unknown check $check"
    ;;
esac
echo "PASS: $check"
