# Sourced by the whole-program tests that need a display: a work folder, an X server of their own on a
# free display number (the server picks it), what runs on it, and the game in an empty folder. Every
# process started here is ended by its id when the script exits. Needs `set -euo pipefail`.

session_work=$(mktemp -d)
session_pids=()
game_pid=""

session_cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  local i
  for ((i = ${#session_pids[@]} - 1; i >= 0; i--)); do kill "${session_pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$session_work"
}
trap session_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Xvfb of WIDTH x HEIGHT; exports DISPLAY.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "$1x$2x24" -nolisten tcp 3>"$session_work/display" 2>"$session_work/xvfb.log" &
  session_pids+=($!)
  for _ in $(seq 100); do
    [ -s "$session_work/display" ] && break
    sleep 0.1
  done
  [ -s "$session_work/display" ] || fail "Xvfb did not start: $(cat "$session_work/xvfb.log")"
  export DISPLAY=":$(head -n1 "$session_work/display")"
}

# openbox on DISPLAY, waited for until it manages the screen (it names its check window on the root).
start_openbox() {
  openbox --sm-disable >"$session_work/openbox.log" 2>&1 &
  session_pids+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  fail "openbox did not start: $(cat "$session_work/openbox.log")"
}

# A copy of the game as a build in an empty tree (it finds its Data/ beside its executable): with no
# pictures to draw, the screen is the clear colour but for the status lines. Its output goes to
# game.log; sets game_pid. Arguments: environment assignments for it.
start_game() {
  mkdir -p "$session_work/tree/build"
  cp "$game" "$session_work/tree/build/komorebiya"
  # In a sanitizer build the leak check stays off: the desktop libraries under SDL keep their session
  # data for the life of the process, and the game's own objects are checked by the shell tests.
  (cd "$session_work/tree" &&
    exec env ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$@" "$session_work/tree/build/komorebiya") \
    >"$session_work/game.log" 2>&1 &
  game_pid=$!
}

# Waits for the game to end after what argument 1 names and checks it ended as a closed window does.
expect_game_end() {
  local status=0
  timeout 20 tail --pid="$game_pid" -f /dev/null || fail "the game did not end after $1"
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" -eq 255 ] || fail "exit status $status after $1, expected 255; game output: $(tail -c 2000 "$session_work/game.log")"
}

# Pixels of the clear colour 0xFF8080FF in a PNG.
clear_pixels() {
  convert "$1" -format %c histogram:info:- | awk '/#8080FF/ {sub(":", "", $1); n += $1} END {print n + 0}'
}
