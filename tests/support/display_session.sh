# Sourced by the whole-program tests and tools that need a display: an X server of their own on a free
# display number (the server picks it), what runs on it (openbox, Weston), the game as a copy in a
# scratch tree or as an installed program, and the pixel checks on what it shows; all in the work folder
# of the script session, which ends every process started here by its id when the script exits. Needs
# `set -euo pipefail`; $game, the build's game, for a copy of it.
source "$(dirname "${BASH_SOURCE[0]}")/script_session.sh"

# The game's standard error (its debugger output, Wayland's protocol log), new for each start.
game_log="$session_work/game.log"

# Xvfb of WIDTH x HEIGHT [SERVER OPTIONS...], waited for until it answers a client; exports DISPLAY. It keeps running as
# it is when its last client leaves (-noreset), so that a game started after another finds it ready. A
# server that ends before it answers is started again, twice at the most.
start_xvfb() {
  local attempt
  for attempt in 1 2 3; do
    rm -f "$session_work/display"
    Xvfb -displayfd 3 -screen 0 "$1x$2x24" -nolisten tcp -noreset "${@:3}" 3>"$session_work/display" \
      2>"$session_work/xvfb.log" &
    session_pids+=($!)
    for _ in $(seq 200); do
      kill -0 "${session_pids[-1]}" 2>/dev/null || break
      if [ -s "$session_work/display" ]; then
        export DISPLAY=":$(head -n1 "$session_work/display")"
        timeout 5 xprop -root >/dev/null 2>&1 && return 0
      fi
      sleep 0.1
    done
    kill -0 "${session_pids[-1]}" 2>/dev/null && break # running but silent: no use starting another
    wait "${session_pids[-1]}" 2>/dev/null || true
    unset 'session_pids[-1]'
    echo "Xvfb ended on its start (attempt $attempt): $(cat "$session_work/xvfb.log")" >&2
  done
  fail "Xvfb did not start: $(cat "$session_work/xvfb.log")"
}

# openbox on DISPLAY, waited for until it manages the screen (it names its check window on the root).
start_openbox() {
  openbox --sm-disable >"$session_work/openbox.log" 2>&1 &
  session_pids+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  fail "openbox did not start: $(cat "$session_work/openbox.log"); the X server's log: $(cat "$session_work/xvfb.log")"
}

# Weston of WIDTH x HEIGHT on its X11 backend, in a window on DISPLAY, serving the socket named by
# argument 3 in a runtime folder of its own; exports XDG_RUNTIME_DIR and sets weston_window. Weston's
# window takes the X keyboard focus before any client starts: a focus change that Weston sees after a
# client's window has the keyboard can leave that window without it for good.
start_weston() {
  export XDG_RUNTIME_DIR="$session_work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  weston --backend=x11-backend.so --use-pixman --width="$1" --height="$2" \
    --socket="$3" --idle-time=0 --no-config >"$session_work/weston.log" 2>&1 &
  session_pids+=($!)
  for _ in $(seq 150); do
    [ -S "$XDG_RUNTIME_DIR/$3" ] && xwininfo -root -children | grep -q 'Weston Compositor' && break
    sleep 0.1
  done
  [ -S "$XDG_RUNTIME_DIR/$3" ] || fail "Weston did not start: $(cat "$session_work/weston.log")"
  weston_window=$(xwininfo -root -children | awk '/Weston Compositor/ {print $1; exit}')
  timeout 10 xdotool windowfocus --sync "$weston_window" || fail "Weston's window cannot take the keyboard focus"
}

# start_program PROGRAM FOLDER [ENV ARGUMENTS...]: PROGRAM started from FOLDER, with what `env` makes
# of the arguments (-u NAME, NAME=VALUE); its standard error goes to $game_log. Sets game_pid. The
# window's place is kept in the session's own configuration folder (XDG_CONFIG_HOME), so that one run
# of the session finds what the one before left and nothing reaches the user's.
start_program() {
  local program=$1 folder=$2
  shift 2
  # In a sanitizer build the leak check stays off: the desktop libraries under SDL keep their session
  # data for the life of the process, and the game's own objects are checked by the shell tests.
  (cd "$folder" &&
    exec env XDG_CONFIG_HOME="$session_work/config" env "$@" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$program") \
    >"$session_work/game.out" 2>"$game_log" &
  game_pid=$!
}

# start_game_in FOLDER [ENV ARGUMENTS...]: a copy of $game as a build in FOLDER (FOLDER/build), so that
# it reads and writes FOLDER/Data and nothing in the source tree.
start_game_in() {
  local folder=$1
  shift
  mkdir -p "$folder/build"
  cp "$game" "$folder/build/komorebiya"
  start_program "$folder/build/komorebiya" "$folder" "$@"
}

# start_game [ENV ARGUMENTS...]: the copy in the tree $session_work/tree, whose Data/ holds empty files
# unless the caller puts a Data/ there: with no pictures to draw, the screen is the clear colour but for
# the status lines, and with every file there to read, no message box waits for the player at start.
start_game() {
  local file
  if [ ! -d "$session_work/tree/Data" ]; then
    mkdir -p "$session_work/tree/Data"
    for file in tova_item.txt tova_mix.txt TOVA_MainMenu.png TOVA_MainMenuHilite.png TOVA_ShopTop.png \
      TOVA_ShopLeft.png TOVA_ShopMenu.png TOVA_ShopBar.png TOVA_Face.png; do
      : >"$session_work/tree/Data/$file"
    done
  fi
  start_game_in "$session_work/tree" "$@"
}

# The game's visible window, waited for; sets window.
wait_for_game_window() {
  window=$(timeout 20 xdotool search --sync --onlyvisible --class '^BrindlewoodGame$' | head -n1) ||
    fail "no window of class BrindlewoodGame appeared; game output: $(cat "$game_log")"
}

# The keyboard's focus on the game's window; a window manager maps it in its own time, so the focus is
# asked for again until it is taken.
focus_game_window() {
  for _ in $(seq 100); do
    timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "the window cannot take the keyboard focus"
}

# Waits for the game to end after what argument 1 names and checks it ended as a closed window does.
expect_game_end() {
  local status=0
  timeout 20 tail --pid="$game_pid" -f /dev/null || fail "the game did not end after $1"
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" -eq 255 ] || fail "exit status $status after $1, expected 255; game output: $(tail -c 2000 "$game_log")"
}

# The game's window ($window): a line of its xwininfo (by its label), its place as X,Y, and waits for
# its client area to be WIDTH HEIGHT or its place to be X,Y.
geometry() { xwininfo -id "$window" | awk -v key="$1" '$0 ~ key {print $NF}'; }
position() { echo "$(geometry 'Absolute upper-left X:'),$(geometry 'Absolute upper-left Y:')"; }
wait_for_size() {
  for _ in $(seq 150); do
    [ "$(geometry 'Width:')" = "$1" ] && [ "$(geometry 'Height:')" = "$2" ] && return 0
    sleep 0.1
  done
  fail "window is $(geometry 'Width:')x$(geometry 'Height:'), expected $1x$2"
}
wait_for_position() {
  for _ in $(seq 50); do
    [ "$(position)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "window is at $(position), expected $1"
}

# The game's window into a PNG; fails while the window cannot be read.
window_shot() { import -window "$window" "$1" 2>/dev/null; }

# A shot of the window once it shows a drawn screen (more than 100 colours) that has settled, into FILE.
still_window_shot() {
  for _ in $(seq 100); do
    window_shot "$1" && [ "$(convert "$1" -format %k info:)" -gt 100 ] 2>/dev/null && break
    sleep 0.1
  done
  sleep 0.5
  window_shot "$1"
}

# How many pixels differ between two pictures (an error text if they cannot be compared).
differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

# Pixels of the clear colour 0xFF8080FF in a PNG.
clear_pixels() {
  convert "$1" -format %c histogram:info:- | awk '/#8080FF/ {sub(":", "", $1); n += $1} END {print n + 0}'
}
