# Sourced by scripts that run the real game: starts an X server of their own (Xvfb) on a free display
# number chosen by the server itself and exports DISPLAY for it.
#   start_own_x_server WORK_DIR [WIDTHxHEIGHT]
# Sets xvfb_pid; the caller ends the server by that id. Returns 1, with the server's log on standard
# error, when no server came up.
start_own_x_server() {
  local work=$1 size=${2:-1280x1024}
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2
    return 1
  fi
  export DISPLAY=":$(head -n1 "$work/display")"
}
