# Sourced by scripts that run the desktop simulator on a virtual X server of
# their own. Sets work (a scratch folder), xvfb_pid and sim_pid; on exit the
# simulator is ended first, and waited for, since it must not outlive its
# display; then the server, then the scratch folder.
# start_xvfb WxHxD: starts the server on a free display and exports DISPLAY.
work=$(mktemp -d)
xvfb_pid="" sim_pid=""
xvfb_cleanup() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap xvfb_cleanup EXIT

start_xvfb() {
  # Xvfb picks a free display number itself and writes it to the file.
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
  xvfb_pid=$!
  for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "Xvfb did not start: $(cat "$work/xvfb.err")" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
  # On a loaded machine the server can name its display before it takes
  # clients; a program started then finds no display at all.
  for _ in $(seq 300); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "Xvfb on $DISPLAY takes no clients: $(cat "$work/xvfb.err")" >&2
  return 1
}
