# Sourced by scripts that run the real game on an X server of their own (Xvfb), on a free display
# number chosen by the server itself:
#   start_own_x_server WORK_DIR [WIDTHxHEIGHT]   starts it, sets xvfb_pid and exports DISPLAY; returns 1,
#                                                with the server's log on standard error, when it fails
#   end_own_processes WORK_DIR                   ends the game (game_pid) and the server by their ids
#                                                and removes WORK_DIR: the script's exit trap
xvfb_pid=""
game_pid=""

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

end_own_processes() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$1"
}
